// The live preview end to end, in process: the effect as the module builds it, the Photoshop
// viewer and the viewer panel in a plain top-level window, over the host library's filter record
// and its display callback. The window's pixels on the display show the bubble's fill colour
// where the bubble lies, the document's colour where it is opaque and the host's checkerboard
// where its layer is transparent. Built twice: on a display of scale factor 1 and, with
// ZINDLE_DISPLAY_SCALE 2, of scale factor 2 (GDK_SCALE), where the document's pixels are the
// display's device pixels, two to a logical unit.
#include "FilterHost/Display/DisplayService.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Suites/DescriptorServices.h"
#include "FilterHost/Suites/PixelServices.h"
#include "OVHostParam_wxUI/Photoshop/Viewer.h"
#include "OVHostParam_wxUI/RunDialog.h"
#include "OVHostParam_wxUI/Testing/PanelFrame.h"
#include "OVHostParam_wxUI/Testing/ScreenPixels.h"
#include "OVHostParam_wxUI/ViewerPanel.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/ZindlePlugin.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dialog.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Zindle;

namespace fs = std::filesystem;
using namespace FilterHost;
using OV::Host::Param::ViewerPanel;
using OV::Host::PS::Host;
using OV::Host::PS::Parameters;
namespace Testing = OV::Host::Param::Testing;

#ifndef ZINDLE_DISPLAY_SCALE
#define ZINDLE_DISPLAY_SCALE 1
#endif
constexpr int kScale = ZINDLE_DISPLAY_SCALE;

// The toolkit reads the display's scale factor when it starts, after every static initializer.
[[maybe_unused]] const bool displayScaled = setenv("GDK_SCALE", std::to_string(kScale).c_str(), 1) == 0;

constexpr const char* kIdentifier = "com.orvane.zindle";
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
const wxSize kPanelSize(440, 340);
// The panel draws the preview inside a two-pixel border.
constexpr int kInset = 2;

const wxColour kFill(255, 127, 0);    // the bubble's fill colour (1, 0.5, 0)
const wxColour kOpaque(40, 160, 60);  // the right half of the document
const wxColour kCheckerLight(204, 204, 204);
const wxColour kCheckerDark(153, 153, 153);

// The effect as the module builds it, whose dialog is what the test makes of it.
class PreviewPlugin : public ZindlePlugin<Host> {
public:
    bool ShowDialog(Parameters& set) override { return dialog(*this, set); }

    static inline std::function<bool(Host&, Parameters&)> dialog;
};

void PreviewEntry(int16_t selector, void* record, intptr_t* data, int16_t* result) {
    PreviewPlugin plugin;
    plugin.Attach(selector == FILTER_SELECTOR_ABOUT, record, data, result, "Orvane Zindle");
    plugin.Dispatch(selector);
}

// 400 × 300 RGB with transparency: the left half fully transparent (in a colour that must not
// show), the right half opaque.
Document HalfTransparentDocument() {
    Document doc;
    doc.width = kWidth;
    doc.height = kHeight;
    doc.mode = FILTER_MODE_RGB;
    doc.hasTransparency = true;
    doc.pixels.resize(doc.RowBytes() * size_t(doc.height));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* pixel = doc.Row(y) + doc.PixelBytes() * size_t(x);
            const bool opaque = x >= kWidth / 2;
            pixel[0] = opaque ? kOpaque.Red() : 200;
            pixel[1] = opaque ? kOpaque.Green() : 0;
            pixel[2] = opaque ? kOpaque.Blue() : 200;
            pixel[3] = opaque ? 255 : 0;
        }
    return doc;
}

// A 120 × 80 ellipse without text, its body from (20, 30) in the transparent half, its pointer
// aiming down to (120, 240).
void PlaceBubble(Parameters& set) {
    set.SetFloat(120.0, BubbleParameters::Width);
    set.SetFloat(80.0, BubbleParameters::Height);
    set.SetFloat(5.0, BubbleParameters::XPosition);
    set.SetFloat(10.0, BubbleParameters::YPosition);
    set.SetFloat(30.0, BubbleParameters::XIndicator);
    set.SetFloat(80.0, BubbleParameters::YIndicator);
    set.SetColor({1.0, 0.5, 0.0}, BubbleParameters::FillColor);
    set.SetString("", BubbleParameters::Text);
}

// A change of the view (zoom, pan) made after the window has painted.
using ViewStep = std::function<void(OV::Host::PS::Viewer&)>;

// What the preview window showed after the view steps, and where the document's top-left
// corner was in it.
struct ShownPreview {
    std::vector<ViewStep> steps;
    wxImage shot;
    wxPoint origin;
    float zoom = 0.0f;
    int paints = 0;
};

// The dialog of the run: the viewer over the live set, its panel alone in a top-level window;
// once the window has painted, it is read back and closed (cancelled).
bool ShowPreview(Host& host, Parameters& set, ShownPreview& shown) {
    PlaceBubble(set);
    OV::Host::PS::Viewer viewer(&host, &set);
    const OV::Host::PS::DialogFactory factory = [&](Host&, Parameters&, wxWindow*) {
        auto* window = new wxDialog(nullptr, wxID_ANY, "Preview", Testing::TestSlot(), wxDefaultSize, wxBORDER_NONE);
        auto* panel = new Testing::CountingPanel(window, wxID_ANY, wxPoint(0, 0), kPanelSize);
        window->SetClientSize(kPanelSize);
        panel->SetViewer(&viewer);
        viewer.panel = panel;
        window->CallAfter([&shown, &viewer, window, panel] {
            Testing::PumpEvents();
            for (const ViewStep& step : shown.steps) {
                step(viewer);
                panel->Refresh();
                Testing::PumpEvents();
            }
            shown.shot = Testing::Screenshot(*panel, "zindle-preview-" + std::to_string(kScale));
            shown.paints = panel->paints;
            shown.zoom = viewer.zoom;
            int32_t x = 0;
            int32_t y = 0;
            viewer.ConvertPoint(0, 0, x, y, true);
            shown.origin =
                wxPoint(kInset + int(std::floor(double(x) / kScale)), kInset + int(std::floor(double(y) / kScale)));
            window->EndModal(wxID_CANCEL);
        });
        return window;
    };
    OV::Host::PS::RunDialog(host, set, factory);
    viewer.panel = nullptr;
    return false;
}

class ZindlePreview : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("zindle-preview-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    void TearDown() override {
        PreviewPlugin::dialog = nullptr;
        fs::remove_all(folder);
    }

    // Runs the filter with the dialog showing the preview window, which the view steps of
    // shown change before it is read back.
    void Show(ShownPreview& shown) {
        PreviewPlugin::dialog = [&shown](Host& host, Parameters& set) { return ShowPreview(host, set, shown); };
        HostOptions options;
        options.progress = false;
        options.dialog = true;
        HostLog log;
        PluginHost host(&PreviewEntry, options, log);
        DescriptorServices descriptors(host, options, folder / "state", log,
                                       DescriptorServices::PlayFile(options, kIdentifier));
        PixelServices pixels(host, options, log);
        DisplayService display(host, options, log);
        const RunOutcome outcome = host.Run(HalfTransparentDocument(), true);
        EXPECT_EQ(outcome.result, FILTER_ERR_CANCEL)
            << PluginHost::StageName(outcome.stage) << ": " << outcome.errorText;
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
        ASSERT_GT(shown.paints, 0) << "the window never painted";
        ASSERT_TRUE(shown.shot.IsOk());
    }

    fs::path folder;
};

// Questions about the screenshot of a preview in document coordinates, where each document
// pixel covers unitsPerPixel logical units of the window.
class DocumentPixels {
public:
    DocumentPixels(const ShownPreview& shown, double unitsPerPixel) : shown_(shown), unitsPerPixel_(unitsPerPixel) {}

    int Count(const wxRect& area, const Testing::PixelTest& test) const {
        return Testing::CountPixels(shown_.shot, Within(area), test);
    }
    int All(const wxRect& area) const {
        return Count(area, [](auto, auto, auto) { return true; });
    }
    // Every pixel of area in the colour.
    bool AllAre(const wxRect& area, const wxColour& colour) const {
        return All(area) > 0 && Count(area, Is(colour)) == All(area);
    }
    // The checkerboard in both greys and nothing else.
    bool Checkerboard(const wxRect& area) const {
        const int light = Count(area, Is(kCheckerLight));
        const int dark = Count(area, Is(kCheckerDark));
        return light + dark == All(area) && light > All(area) / 4 && dark > All(area) / 4;
    }

    static Testing::PixelTest Is(const wxColour& colour) {
        return [colour](unsigned char r, unsigned char g, unsigned char b) {
            return r == colour.Red() && g == colour.Green() && b == colour.Blue();
        };
    }

private:
    std::function<bool(int, int)> Within(const wxRect& area) const {
        return [this, area](int x, int y) {
            const double dx = (x + 0.5 - shown_.origin.x) / unitsPerPixel_;
            const double dy = (y + 0.5 - shown_.origin.y) / unitsPerPixel_;
            return dx >= area.x && dx < area.GetRight() + 1 && dy >= area.y && dy < area.GetBottom() + 1;
        };
    }

    const ShownPreview& shown_;
    double unitsPerPixel_;
};

TEST_F(ZindlePreview, TheWindowShowsTheBubbleOverTheDocumentAndTheCheckerboardWhereItIsTransparent) {
    ShownPreview shown;
    Show(shown);
    EXPECT_EQ(shown.zoom, 1.0f) << "the document fits the view at 100 %";
    // Centred in the view.
    const int viewWidth = (kPanelSize.x - 2 * kInset) * kScale;
    const int viewHeight = (kPanelSize.y - 2 * kInset) * kScale;
    EXPECT_EQ(shown.origin,
              wxPoint(kInset + (viewWidth - kWidth) / 2 / kScale, kInset + (viewHeight - kHeight) / 2 / kScale));

    // At 100 % a document pixel is a backing pixel.
    const DocumentPixels pixels(shown, 1.0 / kScale);
    EXPECT_TRUE(pixels.AllAre(wxRect(70, 60, 20, 20), kFill)) << "the middle of the bubble's body";
    EXPECT_TRUE(pixels.Checkerboard(wxRect(4, 200, 52, 96))) << "transparent, away from the bubble";
    EXPECT_TRUE(pixels.AllAre(wxRect(250, 150, 146, 146), kOpaque)) << "the opaque half as it is";
}

// Zoomed in to 200 %, first looking at the right of the document, then panned back to its left,
// which the preview renders as a strip beside what it rendered first: the bubble lies where the
// document has it, at its size, beside the opaque half.
TEST_F(ZindlePreview, ZoomedInAndPannedTheBubbleKeepsItsPlaceAndSizeOverTheDocument) {
    ShownPreview shown;
    const auto look = [](int32_t left, int32_t top) {
        return [left, top](OV::Host::PS::Viewer& viewer) {
            viewer.SetZoom(2.0f);
            viewer.SetOffset(-2 * left, -2 * top);
        };
    };
    shown.steps = {look(180, 10), look(10, 10)};
    Show(shown);
    EXPECT_EQ(shown.zoom, 2.0f);
    EXPECT_EQ(shown.origin, wxPoint(kInset - 20, kInset - 20));

    // At 200 % a document pixel covers two logical units on either display.
    const DocumentPixels pixels(shown, 2.0);
    // The body spans 20 to 140 across and 30 to 110 down: near its edges inside, beyond them not.
    EXPECT_TRUE(pixels.AllAre(wxRect(26, 66, 108, 8), kFill)) << "across the bubble's body";
    EXPECT_TRUE(pixels.AllAre(wxRect(76, 36, 8, 68), kFill)) << "down the bubble's body";
    EXPECT_TRUE(pixels.Checkerboard(wxRect(150, 20, 40, 40))) << "right of the body";
    EXPECT_TRUE(pixels.Checkerboard(wxRect(12, 120, 40, 50))) << "below the body, left of the pointer";
    EXPECT_TRUE(pixels.AllAre(wxRect(204, 20, 20, 150), kOpaque)) << "the opaque half from its edge on";
}

}  // namespace
