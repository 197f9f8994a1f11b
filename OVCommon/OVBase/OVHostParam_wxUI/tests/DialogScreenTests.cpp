// What the display shows of the test dialog, normal and full screen. One test, alone on its
// display, so that no other window covers the dialog.

#include "OVHostParam_wxUI/tests/DialogTestSupport.h"
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>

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

}  // namespace
