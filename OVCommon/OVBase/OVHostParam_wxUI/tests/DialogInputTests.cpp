// The dialog driven as a user drives it: pointer and keys through the display to the focused
// control. One test, alone on its display, since the pointer and the focus are the display's.

#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>

#include <memory>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

void ClickInto(wxWindow& control) {
    wxUIActionSimulator user;
    user.MouseMove(control.GetScreenRect().GetPosition() + wxPoint(10, 8));
    user.MouseClick();
    wxYield();
    control.SetFocus();
    wxYield();
}

TEST(DialogInput, TypedNumbersCommitAtReturnAndEachArrowKeyOnASliderIsOneEdit) {
    Parameters params = MakeTestParameters();
    std::unique_ptr<ParamTestDialog> dialog(new ParamTestDialog(params));
    int editEnds = 0;
    dialog->Bind(ParamEditEnd, [&editEnds](wxCommandEvent& event) {
        ++editEnds;
        event.Skip();
    });
    dialog->Show();
    dialog->Raise();
    PumpEvents();
    wxUIActionSimulator user;

    ClickInto(*dialog->widthField);
    dialog->widthField->SelectAll();
    user.Text("1e2x");  // x is refused
    wxYield();
    EXPECT_EQ(dialog->widthField->GetValue(), "1e2");
    EXPECT_EQ(dialog->widthSlider->GetValue(), 200);  // typing moves only the slider (to its end)
    EXPECT_EQ(params.GetFloat(WidthParam), 10.0);
    user.Char(WXK_RETURN);
    wxYield();
    EXPECT_EQ(params.GetFloat(WidthParam), 100.0);
    EXPECT_EQ(params.undoGroups.size(), 1u);
    EXPECT_EQ(editEnds, 1);

    ClickInto(*dialog->countSlider);
    const int32_t count = params.GetInt(CountParam);
    for (int step = 0; step < 3; ++step)
        user.Char(WXK_RIGHT);
    PumpEvents();
    EXPECT_EQ(params.GetInt(CountParam), count + 3);
    EXPECT_EQ(dialog->countField->GetValue(), wxString::Format("%d", count + 3));
    EXPECT_EQ(params.undoGroups.size(), 4u);
    EXPECT_EQ(editEnds, 4);
}

}  // namespace
