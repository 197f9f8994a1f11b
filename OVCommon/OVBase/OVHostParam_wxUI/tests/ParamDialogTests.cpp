// The parameter dialog with real controls: undo records, renders, idle notifications, reset and
// the preview commands.

#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/Validators/BindParam.h"
#include "OVHostParam_wxUI/Validators/ValidatedControl.h"
#include "OVHostParam_wxUI/tests/DialogTestSupport.h"
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"
#include "OVHostParam_wxUI/tests/ShownTestDialog.h"
#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>
#include <wx/app.h>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

class ParamDialogTest : public testing::Test, public ShownTestDialog {
protected:
    // Showing the dialog may leave a notification pending. One idle pass delivers it, and the
    // count then starts from zero for each test.
    ParamDialogTest() {
        dialog->IdlePass();
        dialog->afterParamsChanged = 0;
    }
};

TEST_F(ParamDialogTest, TenSliderStepsRenderTenTimesButNotifyOncePerIdlePass) {
    ASSERT_EQ(dialog->widthSlider->GetValue(), 100);
    for (int step = 1; step <= 10; ++step) {
        // Width 10.0 sits at position 100, so one position is 0.1 and ten steps end at 110, which
        // is 11.0.
        Scroll(*dialog->widthSlider, wxEVT_SCROLL_LINEDOWN, 100 + step);
        // This repeats the position just handled and must not count as another edit. Otherwise the
        // totals below would be 20 instead of 10.
        Scroll(*dialog->widthSlider, wxEVT_SCROLL_CHANGED, 100 + step);  // the toolkit's second report
    }
    EXPECT_EQ(dialog->preview->refreshes, 10);
    EXPECT_EQ(params.undoGroups.size(), 10u);
    EXPECT_DOUBLE_EQ(params.GetFloat(WidthParam), 11.0);
    EXPECT_EQ(dialog->widthField->GetValue(), "11.00");
    EXPECT_EQ(dialog->afterParamsChanged, 0);
    dialog->IdlePass();
    EXPECT_EQ(dialog->afterParamsChanged, 1);
    dialog->IdlePass();
    EXPECT_EQ(dialog->afterParamsChanged, 1);  // nothing changed since
}

TEST_F(ParamDialogTest, ResetIsOneUndoStepAndASecondUndoGoesToTheChangeBefore) {
    Commit(*dialog->captionField, "Before");
    Commit(*dialog->widthField, "12.5");
    dialog->showBox->SetValue(true);
    Command(*dialog->showBox, wxEVT_CHECKBOX);
    dialog->shapeChoice->SetSelection(2);
    Command(*dialog->shapeChoice, wxEVT_CHOICE);
    ASSERT_EQ(params.undoGroups.size(), 4u);
    // A full copy of the edited set, to compare with every entry after the first undo.
    const Parameters edited = params;

    // Cleared first, so that the true expected below can only come from the reset.
    dialog->viewer.resetPending = false;
    Command(*dialog->FindWindow(wxID_RESET), wxEVT_BUTTON);
    // No idle pass has run since the four edits, so this single call comes from the reset itself,
    // which does not wait for idle time.
    EXPECT_EQ(dialog->afterParamsChanged, 1);
    EXPECT_TRUE(dialog->viewer.resetPending);
    for (size_t i = 0; i < TestParamCount; ++i)
        EXPECT_EQ(params.entries[i].value, params.entries[i].defaultValue) << params.entries[i].name;
    EXPECT_EQ(dialog->widthField->GetValue(), "10.00");
    EXPECT_EQ(dialog->captionField->GetValue(), "Hello");
    EXPECT_FALSE(dialog->showBox->GetValue());

    Command(*dialog, wxEVT_MENU, wxID_UNDO);
    for (size_t i = 0; i < TestParamCount; ++i)
        EXPECT_EQ(params.entries[i].value, edited.entries[i].value) << params.entries[i].name;
    EXPECT_EQ(dialog->widthField->GetValue(), "12.50");
    EXPECT_EQ(dialog->shapeChoice->GetSelection(), 2);
    EXPECT_TRUE(dialog->showBox->GetValue());

    // The first undo took back the whole reset. This one takes back only the last edit before it,
    // the shape choice, so the box stays ticked.
    Command(*dialog, wxEVT_MENU, wxID_UNDO);
    EXPECT_EQ(params.GetInt(ShapeParam), 0);
    EXPECT_TRUE(params.GetBool(ShowParam));
}

// Any index outside the set, the first one past its entries included.
TEST_F(ParamDialogTest, EditsFromThePreviewRenderWithoutAnUndoRecord) {
    for (const int index : {10000, int(params.entries.size())}) {
        SendParamEvent(dialog->preview, ParamEditBegin, index, nullptr, 0);
        SendParamEvent(dialog->preview, ParamEditEnd, index, nullptr, 0);
    }
    EXPECT_TRUE(params.undoGroups.empty());
    EXPECT_EQ(dialog->preview->refreshes, 2);
    dialog->IdlePass();
    EXPECT_EQ(dialog->afterParamsChanged, 1);
}

TEST_F(ParamDialogTest, AnEntryThatNeedsNoRenderIsRecordedButNotRendered) {
    params.entries[CaptionParam].flags |= ParamFlags::NoRender;
    Commit(*dialog->captionField, "Quiet");
    EXPECT_EQ(params.GetString(CaptionParam), "Quiet");
    EXPECT_EQ(params.undoGroups.size(), 1u);
    EXPECT_EQ(dialog->preview->refreshes, 0);
}

TEST_F(ParamDialogTest, PreviewCommandsGoToTheViewer) {
    Command(*dialog, wxEVT_MENU, wxID_ZOOM_IN);
    EXPECT_FLOAT_EQ(dialog->viewer.zoom, 2.0f);
    // Sent as a button event where the zoom in above was a menu event: the dialog takes its
    // commands from both.
    Command(*dialog, wxEVT_BUTTON, wxID_ZOOM_OUT);
    EXPECT_FLOAT_EQ(dialog->viewer.zoom, 1.0f);
    Command(*dialog, wxEVT_MENU, ParamDialog::ShowOriginalCommand);
    EXPECT_TRUE(dialog->viewer.showOriginal);
    dialog->viewer.resetPending = false;
    Command(*dialog, wxEVT_MENU, wxID_ZOOM_FIT);
    EXPECT_TRUE(dialog->viewer.resetPending);
    EXPECT_FALSE(dialog->viewer.showOriginal);

    // The mark is set while Count is 5. Reverting passes over both later edits at once, back to 5.
    Command(*dialog, wxEVT_BUTTON, ParamDialog::SetMarkCommand);
    Commit(*dialog->countField, "7");
    Commit(*dialog->countField, "9");
    Command(*dialog, wxEVT_BUTTON, ParamDialog::RevertCommand);
    EXPECT_EQ(params.GetInt(CountParam), 5);
    EXPECT_EQ(dialog->countField->GetValue(), "5");
    // Redo gives 7, not 9, so the revert stepped back through the undo records and left each of
    // them to be redone singly.
    Command(*dialog, wxEVT_MENU, wxID_REDO);
    EXPECT_EQ(params.GetInt(CountParam), 7);
}

TEST_F(ParamDialogTest, OkCorrectsAndTakesEveryFieldThatWasNotCommitted) {
    // Takes the place of the message box, which would otherwise wait for a user.
    MessageCatcher catcher;
    // ChangeValue sends no text event, so the parameters do not know of these texts until OK
    // collects them. -5 is below the minimum 0, so it brings one message and is stored as 0.0.
    dialog->widthField->ChangeValue("-5");
    dialog->captionField->ChangeValue("Typed");
    Command(*dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
    EXPECT_EQ(catcher.shown.size(), 1u);
    EXPECT_EQ(params.GetFloat(WidthParam), 0.0);
    EXPECT_EQ(params.GetString(CaptionParam), "Typed");
    EXPECT_EQ(params.undoGroups.size(), 2u);
}

// The viewer's zoom entry in a field of the dialog: outside the parameter list, so its edits
// render without an undo record, and the field follows the zoom commands.
TEST_F(ParamDialogTest, TheZoomFieldFollowsTheViewerAndItsEditsAreNotRecorded) {
    auto* zoomField = new wxTextCtrl(dialog, wxID_ANY);
    // The number only has to lie outside the parameter list, which keeps these edits out of the
    // undo records.
    BindParam(&dialog->viewer.zoomParam, 1000000, zoomField);
    ValidatedControl bound(*zoomField);
    dialog->viewer.zoomControls[0] = &bound;
    dialog->TransferDataToWindow();
    // The entry holds percent: zoom 1.0 reads 100.00, and zooming in once doubles it to 200.00.
    EXPECT_EQ(zoomField->GetValue(), "100.00");
    Command(*dialog, wxEVT_MENU, wxID_ZOOM_IN);
    EXPECT_EQ(zoomField->GetValue(), "200.00");
    // Zooming in may have refreshed the preview already, so the edit is measured against the count
    // at this point.
    const int refreshes = dialog->preview->refreshes;
    Commit(*zoomField, "50");
    EXPECT_EQ(dialog->viewer.zoomParam.value.AsFloat(), 50.0);
    EXPECT_EQ(dialog->preview->refreshes, refreshes + 1);
    EXPECT_TRUE(params.undoGroups.empty());
    // bound is a local that ends with this test body while the viewer lives on in the fixture's
    // dialog, so the pointer to it must be taken out first.
    dialog->viewer.zoomControls[0] = nullptr;
}

// A set whose Width decides Count: an edit of Width is recorded with everything it may change.
class DependentParameters : public Parameters {
public:
    bool HasDependentParams() const override { return true; }
    // Writes the entry directly, without an undo record of its own. Width 20 makes Count 40.
    void UpdateDependentParams(uint64_t index) override {
        if (index == WidthParam)
            entries[CountParam].value.SetInt(int32_t(entries[WidthParam].value.AsFloat() * 2));
    }
};

TEST(ParamDialogDependents, AnEditThatChangesOthersIsOneUndoStepAndTheControlsFollow) {
    DependentParameters params;
    // MakeTestParameters returns the base class, so its entries are copied into the derived set
    // that overrides the dependency methods.
    params.entries = MakeTestParameters().entries;
    params.entries[WidthParam].flags |= ParamFlags::HasDependents;
    auto* dialog = new ParamTestDialog(params);
    dialog->Show();
    Commit(*dialog->widthField, "20");
    EXPECT_EQ(params.GetInt(CountParam), 40);
    EXPECT_EQ(dialog->countField->GetValue(), "40");
    EXPECT_EQ(params.undoGroups.size(), 1u);
    // The group holds all entries, not just Width, because the dialog cannot know which others the
    // update will change.
    EXPECT_EQ(params.undoGroups.back().size(), size_t(TestParamCount));
    ASSERT_TRUE(params.Undo());
    // Undo puts back the recorded 5. Working Count out again from Width 10 would have given 20.
    EXPECT_EQ(params.GetInt(CountParam), 5);
    EXPECT_DOUBLE_EQ(params.GetFloat(WidthParam), 10.0);
    // Deleted here, while params still exists, because the dialog and its viewer point into it.
    delete dialog;
}

}  // namespace
