// Full screen: everything but the preview's branch hidden, borders taken away, Return and
// Escape suspended, and all of it put back as it was.

#include "OVHostParam_wxUI/tests/DialogTestSupport.h"
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"
#include "OVHostParam_wxUI/tests/ShownTestDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include <vector>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

// Items are compared by address, so two layouts are equal only if the same items come in the same
// order with the same state.
struct ItemState {
    wxSizerItem* item;
    bool shown;
    int border;
    friend bool operator==(const ItemState&, const ItemState&) = default;
};

// Walks the sizer tree depth first, each item before its children, and includes hidden ones. As
// long as the tree is unchanged, index i means the same item in two snapshots.
void Collect(wxSizer& sizer, std::vector<ItemState>& states) {
    for (wxSizerItem* item : sizer.GetChildren()) {
        states.push_back({item, item->IsShown(), item->GetBorder()});
        if (item->IsSizer())
            Collect(*item->GetSizer(), states);
    }
}

std::vector<ItemState> Layout(wxDialog& dialog) {
    std::vector<ItemState> states;
    Collect(*dialog.GetSizer(), states);
    return states;
}

class FullScreenTest : public testing::Test, public ShownTestDialog {};

TEST_F(FullScreenTest, OnlyThePreviewStaysAndEverythingComesBackAsItWas) {
    // Without a control hidden beforehand, a restore that simply shows everything would pass too.
    dialog->countSlider->Hide();  // hidden before: stays hidden
    dialog->Layout();
    const std::vector<ItemState> before = Layout(*dialog);
    const int affirmative = dialog->GetAffirmativeId();
    const int escape = dialog->GetEscapeId();

    // Sent to the preview, not the dialog: an unhandled command event travels up to the parent
    // window, so this also covers that route.
    Command(*dialog->preview, wxEVT_MENU, ParamDialog::FullScreenCommand);
    // The test runs no event loop of its own, so idle work is run by hand before the state is
    // checked.
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(dialog->IsFullScreen());
    EXPECT_NE(dialog->preview->GetFullScreenState(), nullptr);
    EXPECT_EQ(&dialog->preview->GetFullScreenState()->SavedWindow(), dialog);
    EXPECT_EQ(dialog->GetAffirmativeId(), wxID_NONE);  // neither Return nor Escape ends the dialog
    EXPECT_EQ(dialog->GetEscapeId(), wxID_NONE);
    EXPECT_TRUE(dialog->preview->IsShown());
    EXPECT_TRUE(dialog->preview->HasFocus());
    for (wxWindow* control : std::initializer_list<wxWindow*>{dialog->widthField, dialog->widthSlider,
                                                              dialog->fillButton, dialog->FindWindow(wxID_OK)})
        EXPECT_FALSE(control->IsShown());
    const std::vector<ItemState> full = Layout(*dialog);
    ASSERT_EQ(full.size(), before.size());
    // Items shown before lose their border, whether or not they are hidden now. An item that was
    // already hidden is left alone: the Count slider's keeps its 5, while the preview's goes from
    // 6 to 0.
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_EQ(full[i].border, before[i].shown ? 0 : before[i].border) << i;
    EXPECT_EQ(dialog->preview->GetSize(), dialog->GetClientSize());  // the preview fills the screen

    // The same command toggles, so sending it again leaves full screen.
    Command(*dialog, wxEVT_MENU, ParamDialog::FullScreenCommand);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(dialog->IsFullScreen());
    EXPECT_EQ(dialog->preview->GetFullScreenState(), nullptr);
    EXPECT_EQ(Layout(*dialog), before);
    EXPECT_FALSE(dialog->countSlider->IsShown());
    EXPECT_EQ(dialog->GetAffirmativeId(), affirmative);
    EXPECT_EQ(dialog->GetEscapeId(), escape);
}

TEST_F(FullScreenTest, EscapeInThePreviewOnlyLeavesFullScreen) {
    const std::vector<ItemState> before = Layout(*dialog);
    Command(*dialog, wxEVT_MENU, ParamDialog::FullScreenCommand);
    ASSERT_TRUE(dialog->IsFullScreen());
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog->preview);
    // ProcessEvent returns true only if a handler took the key without skipping it. A skipped
    // Escape would go on to the dialog.
    EXPECT_TRUE(dialog->preview->GetEventHandler()->ProcessEvent(escape));  // not passed on to the dialog
    EXPECT_FALSE(dialog->IsFullScreen());
    EXPECT_EQ(Layout(*dialog), before);
    // wxID_ANY is the wxDialog default, under which Escape acts as Cancel. Full screen had
    // replaced it with wxID_NONE.
    EXPECT_EQ(dialog->GetEscapeId(), wxID_ANY);
    EXPECT_FALSE(dialog->preview->GetEventHandler()->ProcessEvent(escape));  // now it may close the dialog
}

}  // namespace
