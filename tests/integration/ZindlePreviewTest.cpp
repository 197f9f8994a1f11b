// The live preview end to end, in process: the effect as the module builds it, the Photoshop
// viewer and the viewer panel in a plain top-level window, over the host library's filter record
// and its display callback. The window's pixels on the display show the bubble's fill colour
// where the bubble lies, the document's colour where it is opaque and the host's checkerboard
// where its layer is transparent.
#include "FilterHost/Descriptors/DescriptorServices.h"
#include "FilterHost/Display/DisplayService.h"
#include "FilterHost/Run/PluginHost.h"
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

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace FilterHost;
using OV::Host::Param::ViewerPanel;
using OV::Host::PS::Host;
using OV::Host::PS::Parameters;
namespace Testing = OV::Host::Param::Testing;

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

// What the preview window showed, and where the document's top-left corner was in it.
struct ShownPreview {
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
            shown.shot = Testing::Screenshot(*panel, "zindle-preview");
            shown.paints = panel->paints;
            shown.zoom = viewer.zoom;
            int32_t x = 0;
            int32_t y = 0;
            viewer.ConvertPoint(0, 0, x, y, true);
            shown.origin = wxPoint(kInset + x, kInset + y);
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

    fs::path folder;
};

TEST_F(ZindlePreview, TheWindowShowsTheBubbleOverTheDocumentAndTheCheckerboardWhereItIsTransparent) {
    ShownPreview shown;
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
    EXPECT_EQ(outcome.result, FILTER_ERR_CANCEL) << PluginHost::StageName(outcome.stage) << ": " << outcome.errorText;
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();

    ASSERT_GT(shown.paints, 0) << "the window never painted";
    ASSERT_TRUE(shown.shot.IsOk());
    EXPECT_EQ(shown.zoom, 1.0f) << "the document fits the view at 100 %";
    // Centred in the view.
    EXPECT_EQ(shown.origin, wxPoint(kInset + (kPanelSize.x - 2 * kInset - kWidth) / 2,
                                    kInset + (kPanelSize.y - 2 * kInset - kHeight) / 2));

    const auto inDocument = [&](const wxRect& area) {
        return [area, &shown](int x, int y) { return area.Contains(x - shown.origin.x, y - shown.origin.y); };
    };
    const auto is = [](const wxColour& colour) {
        return [colour](unsigned char r, unsigned char g, unsigned char b) {
            return r == colour.Red() && g == colour.Green() && b == colour.Blue();
        };
    };
    const auto count = [&](const wxRect& area, const Testing::PixelTest& test) {
        return Testing::CountPixels(shown.shot, inDocument(area), test);
    };

    // The middle of the body (centred at (80, 70)).
    const wxRect body(70, 60, 20, 20);
    EXPECT_EQ(count(body, is(kFill)), body.width * body.height) << "the bubble's fill";
    // Transparent, away from the bubble and its pointer: the checkerboard in both greys.
    const wxRect clear(4, 200, 52, 96);
    const int light = count(clear, is(kCheckerLight));
    const int dark = count(clear, is(kCheckerDark));
    EXPECT_EQ(light + dark, clear.width * clear.height) << "only the checkerboard";
    EXPECT_GT(light, clear.width * clear.height / 4);
    EXPECT_GT(dark, clear.width * clear.height / 4);
    // The opaque half as it is.
    const wxRect opaque(250, 150, 146, 146);
    EXPECT_EQ(count(opaque, is(kOpaque)), opaque.width * opaque.height) << "the opaque document";
}

}  // namespace
