// What the display shows of the test dialog, normal and full screen, and of a small colour
// swatch and its frame. The tests have the display to themselves and run one at a time, so that no other
// window covers the dialog.

#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "OVHostParam_wxUI/tests/DialogTestSupport.h"
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include <array>
#include <memory>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

std::array<int, 3> PixelAt(const wxImage& image, wxPoint at) {
    return {image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y)};
}

TEST(DialogScreen, TheSwatchIsShownAndFullScreenShowsOnlyThePreview) {
    Parameters params = MakeTestParameters();
    std::unique_ptr<ParamTestDialog> dialog(new ParamTestDialog(params));
    dialog->Show();
    PumpEvents();
    const wxPoint swatch = dialog->fillButton->GetRect().GetPosition() + dialog->fillButton->GetSize() / 2;
    EXPECT_EQ(PixelAt(Screenshot(*dialog, "ParamTestDialog"), swatch), (std::array<int, 3>{51, 102, 153}));

    Command(*dialog, wxEVT_MENU, ParamDialog::FullScreenCommand);
    PumpEvents();
    const wxImage full = Screenshot(*dialog, "ParamTestDialogFullScreen");
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();  // the dialog covers it, borderless
    EXPECT_GE(full.GetWidth(), screen.GetWidth());
    EXPECT_GE(full.GetHeight(), screen.GetHeight());
    EXPECT_EQ(PixelAt(full, swatch), (std::array<int, 3>{0, 0, 0}));  // the preview's black, no control

    Command(*dialog, wxEVT_MENU, ParamDialog::FullScreenCommand);
    PumpEvents();
    EXPECT_EQ(PixelAt(Screenshot(*dialog, "ParamTestDialogRestored"), swatch), (std::array<int, 3>{51, 102, 153}));
}

// The middle 8 × 8 of a 20 × 20 button that show the colour.
int SwatchPixelsShowing(wxWindow& button, const std::array<int, 3>& colour) {
    const wxImage shot = Screenshot(button, "SmallSwatch");
    if (shot.GetWidth() < 20 || shot.GetHeight() < 20)
        return 0;
    int matching = 0;
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            matching += PixelAt(shot, {x, y}) == colour ? 1 : 0;
    return matching;
}

// A swatch of the bubble dialog's size, 20 × 20, shows its colour, black too, also while the
// pointer is over it.
TEST(DialogScreen, ASmallSwatchShowsItsColourEvenBlack) {
    Parameters params = MakeTestParameters();
    std::unique_ptr<ParamTestDialog> dialog(new ParamTestDialog(params));
    auto* small = new ColorButton(dialog.get(), wxID_ANY, wxBitmap(16, 15), wxPoint(4, 4), wxSize(20, 20));
    dialog->Show();
    struct Case {
        std::array<double, 3> color;
        std::array<int, 3> shown;
    };
    for (const Case& c : {Case{{0.2, 0.4, 0.6}, {51, 102, 153}}, Case{{0.0, 0.0, 0.0}, {0, 0, 0}}}) {
        small->red = c.color[0];
        small->green = c.color[1];
        small->blue = c.color[2];
        small->Update();
        PumpEvents();
        EXPECT_EQ(SwatchPixelsShowing(*small, c.shown), 64) << c.shown[0] << "," << c.shown[1] << "," << c.shown[2];
    }
    wxUIActionSimulator().MouseMove(small->ClientToScreen(wxPoint(10, 10)));
    PumpEvents();
    EXPECT_EQ(SwatchPixelsShowing(*small, {0, 0, 0}), 64) << "under the pointer";
}

// A white swatch, which would not show on the dialog's background, has a one-pixel grey frame
// on all four sides, and white within it.
TEST(DialogScreen, AWhiteSwatchIsFramedInGrey) {
    Parameters params = MakeTestParameters();
    std::unique_ptr<ParamTestDialog> dialog(new ParamTestDialog(params));
    auto* white = new ColorButton(dialog.get(), wxID_ANY, wxBitmap(16, 15), wxPoint(4, 4), wxSize(20, 20));
    dialog->Show();
    white->Update();
    PumpEvents();
    const wxImage shot = Screenshot(*white, "WhiteSwatch");
    ASSERT_EQ(shot.GetSize(), wxSize(20, 20));
    const std::array<int, 3> grey{128, 128, 128};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(PixelAt(shot, {i, 0}), grey) << "top, " << i;
        EXPECT_EQ(PixelAt(shot, {i, 19}), grey) << "bottom, " << i;
        EXPECT_EQ(PixelAt(shot, {0, i}), grey) << "left, " << i;
        EXPECT_EQ(PixelAt(shot, {19, i}), grey) << "right, " << i;
    }
    for (const wxPoint inside : {wxPoint(1, 1), wxPoint(18, 18), wxPoint(1, 18), wxPoint(10, 10)})
        EXPECT_EQ(PixelAt(shot, inside), (std::array<int, 3>{255, 255, 255})) << inside.x << "," << inside.y;
}

}  // namespace
