// The bubble dialog driven through the display as a user drives it: keys go to the focused
// control, the pointer to the window under it. The tests run one at a time, since the pointer
// and the focus are the display's; the display has no window manager, so the focus is given.

#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/Testing/PanelFrame.h"
#include "Zindle/Dialog/PresetFolder.h"
#include "Zindle/Dialog/PresetsPanel.h"
#include "Zindle/Dialog/tests/DialogFixture.h"
#include "Zindle/Dialog/tests/TemporaryFolder.h"
#include "ZindleVersion.h"

#include <gtest/gtest.h>
#include <wx/cursor.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Zindle;
using Zindle::Testing::TemporaryFolder;

using OV::Host::Param::Testing::PumpEvents;
using Zindle::Testing::DialogFixture;

constexpr int kPresetList = 10001;
constexpr int kApplyPreset = 10003;
constexpr int kWidthField = 10008;

class DialogInputTest : public ::testing::Test, public DialogFixture {
protected:
    DialogInputTest() {
        dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            clicked.push_back(event.GetId());
            event.Skip();
        });
    }

    // The dialog shown as the host shows it, with no idle time between making and showing it.
    void ShowAtTheFront() {
        Show();
        input.emplace();
        dialog->Raise();
        PumpEvents();
    }
    // The pointer 10 × 8 pixels inside the control's top-left corner.
    void PointAt(wxWindow& control) { input->MouseMove(control.GetScreenRect().GetPosition() + wxPoint(10, 8)); }
    // The pointer over the control, which is given the focus.
    void FocusOn(wxWindow& control) {
        PointAt(control);
        control.SetFocus();
        PumpEvents();
    }
    void ClickOn(wxWindow& control) {
        PointAt(control);
        input->MouseClick();
        PumpEvents();
    }
    // A drag with the left button from one point of the preview to another.
    void Drag(wxPoint from, wxPoint to) {
        MoveTo(from);
        input->MouseDown();
        MoveTo((from + to) / 2);
        MoveTo(to);
        input->MouseUp();
        PumpEvents();
    }
    // The middle of the bubble's body, in the preview.
    wxPoint BodyMiddle() const {
        const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
        return wxPoint(int(box.x + box.width / 2.0), int(box.y + box.height / 2.0));
    }
    wxPoint Offset() {
        int32_t x = 0, y = 0;
        dialog->GetViewer().GetOffset(x, y);
        return wxPoint(x, y);
    }
    void MoveTo(wxPoint inPreview) {
        input->MouseMove(Preview()->ClientToScreen(inPreview));
        PumpEvents();
    }
    void Key(int code, int modifiers = wxMOD_NONE) {
        input->Char(code, modifiers);
        PumpEvents();
    }
    // Return or Escape: the toolkit shows the button pressed for a moment before it clicks it.
    void EndingKey(int code) {
        Key(code);
        for (int pass = 0; pass < 10 && clicked.empty(); ++pass)
            PumpEvents();
    }

    // Made once the dialog is shown: making one gives the toolkit idle time.
    std::optional<wxUIActionSimulator> input;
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

// F1 from a field, and a click on the "?" button, show the keys and mouse actions.
TEST_F(DialogInputTest, F1OrTheQuestionButtonShowsTheKeysAndMouseActions) {
    ShowAtTheFront();
    FocusOn(*Find<wxWindow>(kWidthField));
    Key(WXK_F1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.captions.front(), "Keys and Mouse");
    for (const char* told : {"Space", "Ctrl++", "Ctrl+-", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+F", "Caps Lock",
                             "Ctrl+Backspace", "Click outside the box", "wheel"})
        EXPECT_NE(prompts.messages.front().find(told), std::string::npos) << told;

    const wxWindow* help = Find<wxWindow>(wxID_HELP);
    EXPECT_EQ(help->GetLabel(), "?");
    input->MouseMove(help->GetScreenRect().GetPosition() + help->GetSize() / 2);
    PumpEvents();
    input->MouseClick();
    PumpEvents();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages.back(), prompts.messages.front());
    EXPECT_TRUE(dialog->IsShown());
}

// The dialog opens over a presets folder of two presets, wider than the settings, with nothing
// selected in the list and the focus elsewhere; with no preset selected neither "Apply Preset"
// nor Ctrl+Backspace in the list does anything. Once a preset is clicked, both work on it.
TEST_F(DialogInputTest, PresetsListOpensWithNothingSelectedAndNoneIsAppliedOrDeleted) {
    const TemporaryFolder temporary("DialogInputTest");
    const std::filesystem::path folder = temporary.Path() / "Presets";
    PresetFolder(folder).Create();
    set->entries[BubbleParameters::Width].value.SetFloat(222.0);
    for (const char* name : {"Big", "Wide"})
        PresetFolder::Save(*set, folder / (std::string(name) + PresetFolder::kExtension), PresetsPanel::kPluginName,
                           kZindleVersion);
    set->entries[BubbleParameters::Width].value.SetFloat(100.0);
    dialog->SetPresetFolder(wxString::FromUTF8(folder.string() + "/"));
    ShowAtTheFront();
    auto* list = Find<wxListBox>(kPresetList);
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_NE(wxWindow::FindFocus(), list);
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);

    ClickOn(*Find<wxWindow>(kApplyPreset));
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 100.0) << "no preset applied";
    EXPECT_TRUE(set->undoGroups.empty());

    FocusOn(*list);
    list->SetSelection(wxNOT_FOUND);  // the list selects its first row as it takes the focus
    PumpEvents();
    Key(WXK_BACK, wxMOD_CONTROL);
    EXPECT_TRUE(prompts.questions.empty()) << "no deletion offered";
    EXPECT_EQ(list->GetCount(), 2u);

    ClickOn(*list);  // on its first row
    ASSERT_EQ(list->GetSelection(), 0);
    ClickOn(*Find<wxWindow>(kApplyPreset));
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 222.0);
    EXPECT_EQ(set->undoGroups.size(), 1u);
    FocusOn(*list);
    Key(WXK_BACK, wxMOD_CONTROL);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"Delete Preset?"});
    EXPECT_EQ(list->GetCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "Big.txt"));
}

// At the fit zoom z of a preview lower than the document, the bottom-right handle dragged 20
// pixels to the right with the pointer: the width grows by 20 / z, and the box's right edge
// follows the pointer. The shown image's width is rounded to whole pixels, so a document pixel
// measured on it would be a little off.
TEST_F(DialogInputTest, HandleDragAtTheFitZoomGrowsTheWidthByTheDragOverTheZoom) {
    ShowAtTheFront();
    dialog->SetSize(1200, 560);  // a preview lower than the document
    dialog->GetViewer().ResetView();
    Settle();
    const double zoom = dialog->GetViewer().zoom;
    ASSERT_LT(zoom, 1.0);
    ASSERT_NE(double(dialog->GetViewer().GetDisplayWidth()) / kWidth, zoom);
    EXPECT_EQ(Preview()->CurrentView().unitsPerPixel, zoom);
    const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
    const wxPoint corner(int(box.x + box.width), int(box.y + box.height));

    Drag(corner, corner + wxPoint(20, 0));
    EXPECT_NEAR(Value(BubbleParameters::Width), 100.0 + 20.0 / zoom, 1e-9);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Height), 100.0);
    const BoxEditor::Box dragged = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
    EXPECT_NEAR(dragged.x + dragged.width - (box.x + box.width), 20.0, 1e-9);
}

// The display's cursor that window shows.
const void* CursorShown(const wxWindow& window) { return window.GetCursor().GetCursor(); }

// A drag the preview did not begin moves nothing: before the first preview (no image to press
// on), and after the capture was taken away in the middle of moving the body (the context menu
// opened with the right button while the left one is held). Losing the capture ends the move as
// a release would: the edit is announced as ended, it is one undo step, and the cross-hair is
// back. What a press began is kept to its end, whatever keys are pressed meanwhile.
TEST_F(DialogInputTest, ADragThePreviewDidNotBeginMovesNothing) {
    const wxPoint before = Offset();
    Mouse(wxEVT_LEFT_DOWN, wxPoint(50, 50), true);
    Mouse(wxEVT_MOTION, wxPoint(90, 80), true);
    Mouse(wxEVT_LEFT_UP, wxPoint(90, 80), false);
    EXPECT_EQ(Offset(), before) << "no pan without an image";

    ShowAtTheFront();
    std::vector<wxEventType> edits;
    const auto record = [&edits](wxCommandEvent& event) {
        edits.push_back(event.GetEventType());
        event.Skip();
    };
    dialog->Bind(OV::Host::Param::ParamEditBegin, record);
    dialog->Bind(OV::Host::Param::ParamEditEnd, record);
    Preview()->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        dialog->CallAfter([this] { input->Char(WXK_ESCAPE); });
        event.Skip();
    });
    const wxPoint middle = BodyMiddle();
    const double x = Value(BubbleParameters::XPosition);
    MoveTo(middle);
    input->MouseDown();
    MoveTo(middle + wxPoint(10, 0));
    ASSERT_TRUE(Preview()->HasCapture());
    ASSERT_GT(Value(BubbleParameters::XPosition), x);
    input->MouseClick(wxMOUSE_BTN_RIGHT);
    PumpEvents();
    EXPECT_FALSE(Preview()->HasCapture());
    const std::vector<wxEventType> beganAndEnded = {OV::Host::Param::ParamEditBegin, OV::Host::Param::ParamEditBegin,
                                                    OV::Host::Param::ParamEditEnd, OV::Host::Param::ParamEditEnd};
    EXPECT_EQ(edits, beganAndEnded);
    EXPECT_EQ(set->undoGroups.size(), 1u);
    EXPECT_EQ(CursorShown(*Preview()), wxCursor(wxCURSOR_CROSS).GetCursor());

    const double moved = Value(BubbleParameters::XPosition);
    const wxPoint offset = Offset();
    MoveTo(middle + wxPoint(60, 40));  // the left button still held
    EXPECT_EQ(Offset(), offset) << "no pan";
    EXPECT_EQ(Value(BubbleParameters::XPosition), moved) << "no move";
    input->MouseUp();
    PumpEvents();
    EXPECT_EQ(edits, beganAndEnded);

    // The press decides: the space bar pressed during a move leaves it a move, ended at the
    // release.
    edits.clear();
    MoveTo(BodyMiddle());
    input->MouseDown();
    MoveTo(BodyMiddle() + wxPoint(10, 0));
    input->KeyDown(WXK_SPACE);
    MoveTo(BodyMiddle() + wxPoint(10, 0));
    input->MouseUp();
    input->KeyUp(WXK_SPACE);
    PumpEvents();
    EXPECT_EQ(edits, beganAndEnded);
    EXPECT_EQ(Offset(), offset) << "no pan";
    EXPECT_GT(Value(BubbleParameters::XPosition), moved);
    EXPECT_EQ(set->undoGroups.size(), 2u);
}

// The space bar held over the preview shows the open hand, the left button down on it the
// closed one while the view pans, and letting go of each brings the one before back: the
// viewer panel's drawn hands, which look unlike each other, not the toolkit's stock hands,
// which this platform draws alike.
TEST_F(DialogInputTest, SpaceBarPanShowsTheDrawnOpenAndClosedHands) {
    ShowAtTheFront();
    FocusOn(*Preview());
    MoveTo(BodyMiddle() + wxPoint(200, 0));
    const void* crossHair = CursorShown(*Preview());
    EXPECT_EQ(crossHair, wxCursor(wxCURSOR_CROSS).GetCursor());
    const void* stockHand = wxCursor(wxCURSOR_OPEN_HAND).GetCursor();

    input->KeyDown(WXK_SPACE);
    PumpEvents();
    const void* openHand = CursorShown(*Preview());
    input->MouseDown();
    PumpEvents();
    const void* closedHand = CursorShown(*Preview());
    const wxPoint offset = Offset();
    MoveTo(BodyMiddle() + wxPoint(170, -20));
    EXPECT_NE(Offset(), offset) << "the view pans";
    input->MouseUp();
    PumpEvents();
    EXPECT_EQ(CursorShown(*Preview()), openHand);
    input->KeyUp(WXK_SPACE);
    PumpEvents();
    EXPECT_EQ(CursorShown(*Preview()), crossHair);

    EXPECT_NE(openHand, closedHand);
    for (const void* hand : {openHand, closedHand}) {
        EXPECT_NE(hand, stockHand);
        EXPECT_NE(hand, crossHair);
    }
}

}  // namespace
