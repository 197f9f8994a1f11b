// The bubble dialog driven through the display as a user drives it: keys go to the focused
// control, the pointer to the window under it. The tests run one at a time, since the pointer
// and the focus are the display's; the display has no window manager, so the focus is given.

#include "OVHostParam_wxUI/Testing/PanelFrame.h"
#include "Zindle/Dialog/tests/DialogFixture.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

using DialogTesting::DialogFixture;
using OV::Host::Param::Testing::PumpEvents;

constexpr int kWidthField = 10008;

class DialogInputTest : public ::testing::Test, public DialogFixture {
protected:
    DialogInputTest() {
        dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            clicked.push_back(event.GetId());
            event.Skip();
        });
    }

    void ShowAtTheFront() {
        Show();
        dialog->Raise();
        PumpEvents();
    }
    // The pointer over the control, which is given the focus.
    void FocusOn(wxWindow& control) {
        input.MouseMove(control.GetScreenRect().GetPosition() + wxPoint(10, 8));
        control.SetFocus();
        PumpEvents();
    }
    void Key(int code, int modifiers = wxMOD_NONE) {
        input.Char(code, modifiers);
        PumpEvents();
    }
    // Return or Escape: the toolkit shows the button pressed for a moment before it clicks it.
    void EndingKey(int code) {
        Key(code);
        for (int pass = 0; pass < 10 && clicked.empty(); ++pass)
            PumpEvents();
    }

    wxUIActionSimulator input;
    std::vector<int> clicked;  // the buttons clicked, in order
};

// Ctrl+F twice, from a field: full screen and back. In full screen Return in the preview leaves
// the dialog open; back in the window, Return in a field ends it with OK.
TEST_F(DialogInputTest, ReturnInAFieldEndsTheDialogWithOkAfterFullScreen) {
    ShowAtTheFront();
    FocusOn(*Find<wxWindow>(kWidthField));
    Key('f', wxMOD_CONTROL);
    ASSERT_TRUE(dialog->IsFullScreen());
    FocusOn(*Preview());
    EndingKey(WXK_RETURN);
    EXPECT_TRUE(clicked.empty()) << "Return in full screen ends nothing";
    Key('f', wxMOD_CONTROL);
    ASSERT_FALSE(dialog->IsFullScreen());

    FocusOn(*Find<wxWindow>(kWidthField));
    EndingKey(WXK_RETURN);
    EXPECT_EQ(clicked, std::vector<int>{wxID_OK});
    EXPECT_FALSE(dialog->IsShown());
}

// Full screen and back, then Escape in a field ends the dialog with Cancel.
TEST_F(DialogInputTest, EscapeInAFieldEndsTheDialogWithCancelAfterFullScreen) {
    ShowAtTheFront();
    FocusOn(*Preview());
    Key('f', wxMOD_CONTROL);
    ASSERT_TRUE(dialog->IsFullScreen());
    Key('f', wxMOD_CONTROL);
    ASSERT_FALSE(dialog->IsFullScreen());

    FocusOn(*Find<wxWindow>(kWidthField));
    EndingKey(WXK_ESCAPE);
    EXPECT_EQ(clicked, std::vector<int>{wxID_CANCEL});
    EXPECT_FALSE(dialog->IsShown());
}

}  // namespace
