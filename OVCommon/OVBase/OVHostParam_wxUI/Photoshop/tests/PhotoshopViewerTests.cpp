// The Photoshop viewer in a real window (under a private X display): the panel's paint hands
// the host's display callback the panel's own native context and the logical drawing rectangle.

#include "OVHostPS/Testing/FakeDocument.h"
#include "OVHostParam/ViewerWindow.h"
#include "OVHostParam_wxUI/Photoshop/Viewer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stopwatch.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

// A plain panel that paints the viewer's preview, as the viewer panel does.
class PreviewPanel : public wxPanel, public OV::Host::Param::ViewerWindow {
public:
    PreviewPanel(wxWindow* parent, Viewer& previewViewer) : wxPanel(parent), viewer(previewViewer) {
        Bind(wxEVT_PAINT, &PreviewPanel::OnPaint, this);
    }
    void RefreshView() override { Refresh(true, nullptr); }
    double ContentScaleFactor() const override { return GetContentScaleFactor(); }
    void TransferDataToTopLevel() override {}
    void ShowViewerError(const std::string& message) override { errors.push_back(message); }

    Viewer& viewer;
    std::vector<std::string> errors;
    int32_t status = -1;
    wxRect drawn;

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        int32_t x = 0, y = 0, width = size.x, height = size.y;
        viewer.DrawPreview(x, y, width, height, dc, status);
        drawn = wxRect(x, y, width, height);
    }
};

// Runs the toolkit's loop until done answers true or milliseconds have passed.
template <class Done>
bool RunUntil(Done done, long milliseconds = 2000) {
    const wxStopWatch watch;
    while (!done() && watch.Time() < milliseconds)
        wxTheApp->Yield(true);
    return done();
}

struct WindowFixture {
    FakeServices services;
    FakeDocument doc{services, FILTER_MODE_RGB, 300, 200, false};
    intptr_t dataSlot = 0;
    int16_t result = 0;
    TestHost host;
    std::unique_ptr<Parameters> set;
    std::unique_ptr<Viewer> viewer;
    wxFrame* frame = nullptr;
    PreviewPanel* panel = nullptr;
    std::optional<FilterDisplayContext> context;

    WindowFixture() {
        doc.OfferChannelPorts();
        services.OfferDisplay();
        services.OfferProperties();
        host.Attach(false, &services.record, &dataSlot, &result, "Orvane Zindle");
        host.inDialog = true;
        set = host.NewParameters();
        viewer = std::make_unique<Viewer>(&host, set.get());
        frame = new wxFrame(nullptr, wxID_ANY, "Viewer", wxPoint(0, 0), wxSize(400, 300));
        panel = new PreviewPanel(frame, *viewer);
        viewer->panel = panel;
        // The display paints the shown area red into the context it is given.
        services.onDisplay = [this](const FakeServices::DisplayCall& call) {
            context = *static_cast<const FilterDisplayContext*>(call.platformContext);
            const std::unique_ptr<wxGraphicsContext> graphics(
                wxGraphicsContext::CreateFromNative(context->nativeContext));
            graphics->SetBrush(*wxRED_BRUSH);
            const Rect shown = call.map.bounds;
            graphics->DrawRectangle(call.dstCol, call.dstRow, shown.Width(), shown.Height());
        };
    }
    ~WindowFixture() { frame->Destroy(); }

    bool ShowAndPaint() {
        frame->Show();
        return RunUntil([this] { return context.has_value(); });
    }
};

// The colour on the screen at (x, y) of the panel's client area.
wxColour ScreenColour(wxWindow* window, int x, int y) {
    const wxPoint at = window->ClientToScreen(wxPoint(x, y));
    wxScreenDC screen;
    wxBitmap bitmap(1, 1);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, 1, 1, &screen, at.x, at.y);
    memory.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

void SaveScreenshot(wxWindow* window, const std::string& name) {
    const wxRect rect = window->GetScreenRect();
    wxScreenDC screen;
    wxBitmap bitmap(rect.width, rect.height);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(name), wxBITMAP_TYPE_PNG);
}

TEST(PhotoshopViewer, PaintingHandsTheHostThePanelsContextAndDrawsWhereTheImageLies) {
    WindowFixture f;
    ASSERT_TRUE(f.ShowAndPaint());
    const wxSize size = f.panel->GetClientSize();
    EXPECT_NE(f.context->nativeContext, nullptr);
    EXPECT_EQ(Rect(f.context->drawRect), Rect(0, 0, size.y, size.x));
    EXPECT_EQ(f.panel->status, 0);
    EXPECT_TRUE(f.panel->errors.empty());
    // The 300 × 200 image centred in the panel: the drawn area and the red the display painted.
    const wxRect expected((size.x - 300) / 2, (size.y - 200) / 2, 300, 200);
    EXPECT_EQ(f.panel->drawn, expected);
    RunUntil([] { return false; }, 200);  // let the screen settle
    // ZINDLE_SCREENSHOTS names a folder for a screenshot of the window.
    if (const char* shots = std::getenv("ZINDLE_SCREENSHOTS"))
        SaveScreenshot(f.frame, std::string(shots) + "/photoshop-viewer.png");
    EXPECT_EQ(ScreenColour(f.panel, expected.x + 150, expected.y + 100), *wxRED);
    if (expected.x > 0) {
        EXPECT_NE(ScreenColour(f.panel, expected.x / 2, size.y / 2), *wxRED);
    }
}

TEST(PhotoshopViewer, UsesTheContentScaleOnlyOnAHighResolutionHost) {
    for (bool highResolution : {false, true}) {
        WindowFixture f;
        f.services.highResolution = highResolution;
        const Viewer viewer(&f.host, f.set.get());
        EXPECT_EQ(viewer.useContentScale, highResolution);
    }
}

}  // namespace
