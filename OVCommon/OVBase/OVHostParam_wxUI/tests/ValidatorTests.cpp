// The validators on real controls: the slider step rule, typed entries and their corrections,
// the keystroke filter, commits, and the edit events of slider drags.

#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/Validators/BindParam.h"
#include "OVHostParam_wxUI/Validators/NumberText.h"
#include "OVHostParam_wxUI/Validators/ParamValidator.h"
#include "OVHostParam_wxUI/Validators/SliderValidator.h"
#include "OVHostParam_wxUI/tests/DialogTestSupport.h"
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"
#include "OVHostParam_wxUI/tests/ShownTestDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choicebk.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>

#include <cmath>
#include <limits>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

// Drives the dialog's real controls with simulated events and compares four results: the parameter
// values, the texts and positions shown, the undo groups and the edit events that reach the
// dialog. Each test gets its own fixture, and so a fresh parameter set and shown dialog from the
// base class. The constructor records the three edit events in arrival order, so a test can check
// how an edit was framed. A value written straight into params.entries reaches the controls only
// through TransferDataToWindow, and such a write leaves no undo group. A test that expects a
// message box must hold a MessageCatcher, because the environment turns an uncaught box into a
// failure.
class ValidatorTest : public testing::Test, public ShownTestDialog {
protected:
    ValidatorTest() {
        const auto note = [this](wxCommandEvent& event) {
            sent.push_back({event.GetEventType(), event.GetExtraLong()});
            // Without Skip the recorder would consume the event, and handlers bound earlier on the
            // dialog or listed in its event table would not run.
            event.Skip();
        };
        dialog->Bind(ParamEditBegin, note);
        dialog->Bind(ParamEditing, note);
        dialog->Bind(ParamEditEnd, note);
    }
    // Compares the type only; a test that cares about the extra value or the order compares sent
    // itself.
    int Count(wxEventType type) const {
        return int(std::count_if(sent.begin(), sent.end(), [type](const auto& e) { return e.first == type; }));
    }

    // The event type with its extra long, in order of arrival. The extra value is what tells the
    // end of a slider drag (1) from the other events of that drag (0).
    std::vector<std::pair<wxEventType, long>> sent;
};

TEST(SliderStep, IsTheLargestPowerOfTenWhoseHundredStepsFitTheSliderMaximum) {
    struct Case {
        double sliderMin, sliderMax, step;
    };
    for (const Case& c : {Case{0, 400, 1}, Case{0, 20, 0.1}, Case{0, 1, 0.01}, Case{0, 0.5, 0.001}, Case{-50, 100, 1},
                          Case{0.001, 0.005, (0.005 - 0.001) / 100}, Case{-0.01, 0.01, 0.0001}}) {
        Param param(ParamType::Float, "F", 0, 0, 0);
        param.sliderMin.SetFloat(c.sliderMin);
        param.sliderMax.SetFloat(c.sliderMax);
        EXPECT_DOUBLE_EQ(ParamValidator(&param, 0).SliderStep(), c.step) << c.sliderMax;
    }
    Param integer(ParamType::Int, "I", 0, 0, 0);
    integer.sliderMax.SetInt(5);
    EXPECT_EQ(ParamValidator(&integer, 0).SliderStep(), 1.0);
}

TEST(SliderSteps, TruncateTowardZeroAndStopAtTheSlidersPositions) {
    struct Case {
        double value, step;
        int32_t steps;
    };
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    constexpr int32_t least = std::numeric_limits<int32_t>::min();
    for (const Case& c :
         {Case{0.3, 0.1, 3}, Case{-0.35, 0.001, -350}, Case{3.79, 0.1, 37}, Case{-3.79, 0.1, -37}, Case{1e12, 1, most},
          Case{-1e12, 1, least}, Case{double(most), 1, most}, Case{std::nan(""), 1, 0}})
        EXPECT_EQ(SliderSteps(c.value, c.step), c.steps) << c.value;
}

TEST_F(ValidatorTest, SliderPositionsAreStepsOfTheValueShownWithTwoDecimals) {
    EXPECT_EQ(dialog->widthSlider->GetMin(), 0);
    // The range 0..20 in steps of 0.1 makes 200 positions, and the default 10 sits at position
    // 100.
    EXPECT_EQ(dialog->widthSlider->GetMax(), 200);
    EXPECT_EQ(dialog->countSlider->GetMax(), 50);     // an Int's slider range as it is
    EXPECT_EQ(dialog->widthSlider->GetValue(), 100);  // the sliders show the values
    EXPECT_EQ(dialog->countSlider->GetValue(), 5);
    Scroll(*dialog->widthSlider, wxEVT_SCROLL_PAGEUP, 37);
    EXPECT_EQ(params.GetFloat(WidthParam), 37 * 0.1);  // 3.7000000000000002
    EXPECT_EQ(dialog->widthField->GetValue(), "3.70");
    EXPECT_EQ(dialog->widthSlider->GetValue(), 37);
    Scroll(*dialog->countSlider, wxEVT_SCROLL_LINEUP, 4);
    EXPECT_EQ(params.GetInt(CountParam), 4);
    EXPECT_EQ(dialog->countField->GetValue(), "4");
}

// At an end of its slider a Float is the end of its slider range, though the position times the
// step passes it (700 x 0.001 is above 0.7, -350 x 0.001 below -0.35); here the slider range is
// the parameter's whole range, so the value would leave its limits.
TEST_F(ValidatorTest, TheSlidersEndsAreTheEndsOfTheSliderRange) {
    Param& level = params.entries[WidthParam];
    for (ParamValue* limit : {&level.sliderMin, &level.min})
        limit->SetFloat(-0.35);
    for (ParamValue* limit : {&level.sliderMax, &level.max})
        limit->SetFloat(0.7);
    auto* field = new wxTextCtrl(dialog, wxID_ANY);
    auto* slider = new wxSlider(dialog, wxID_ANY, 0, 0, 1);
    BindParam(&level, WidthParam, field, slider);
    ASSERT_EQ(slider->GetMax(), 700);
    ASSERT_EQ(slider->GetMin(), -350);
    Scroll(*slider, wxEVT_SCROLL_BOTTOM, slider->GetMax());
    EXPECT_EQ(level.value.AsFloat(), 0.7);
    EXPECT_EQ(field->GetValue(), "0.70");
    Scroll(*slider, wxEVT_SCROLL_TOP, slider->GetMin());
    EXPECT_EQ(level.value.AsFloat(), -0.35);
}

// A slider range whose ends are swapped collapses to its low end.
TEST_F(ValidatorTest, ASwappedSliderRangeCollapsesToItsLowEnd) {
    Param& count = params.entries[CountParam];
    count.sliderMin.SetInt(30);
    count.sliderMax.SetInt(20);
    auto* slider = new wxSlider(dialog, wxID_ANY, 0, 0, 1);
    BindParam(&count, CountParam, new wxTextCtrl(dialog, wxID_ANY), slider);
    EXPECT_EQ(slider->GetMin(), 30);
    EXPECT_LE(slider->GetMax(), 31);  // GTK's slider keeps one step above a single position
}

TEST_F(ValidatorTest, CorrectedEntriesAreExplainedAndShown) {
    struct Case {
        wxTextCtrl* field;
        const char* typed;
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {dialog->widthField, "-5",
         "\"Width\": A number between 0.00 and 15000.00 is required.  Closest value inserted.", "0.00"},
        {dialog->widthField, "1,5",
         "\"Width\": Invalid numeric entry.  A number between 0.00 and 15000.00 is required.  Default value inserted.",
         "10.00"},
        {dialog->countField, "500", "\"Count\": A number between 0 and 100 is required.  Closest value inserted.",
         "100"},
        {dialog->countField, "-5", "\"Count\": A number between 0 and 100 is required.  Closest value inserted.", "0"},
        {dialog->widthField, "15000.01",
         "\"Width\": A number between 0.00 and 15000.00 is required.  Closest value inserted.", "15000.00"},
        {dialog->countField, "2.5",
         "\"Count\": Invalid numeric entry.  A number between 0 and 100 is required.  Default value inserted.", "5"},
    };
    const Parameters fresh = MakeTestParameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        params.entries = fresh.entries;  // copied in place: the controls keep their parameters
        dialog->TransferDataToWindow();
        MessageCatcher catcher;
        Commit(*c.field, c.typed);
        ASSERT_EQ(catcher.shown.size(), 1u);
        EXPECT_EQ(catcher.shown[0].message, c.message);
        EXPECT_EQ(catcher.shown[0].caption, "Input error");
        EXPECT_EQ(catcher.shown[0].style, 0x104);
        EXPECT_EQ(catcher.shown[0].parent, dialog);
        EXPECT_EQ(c.field->GetValue(), c.shown);
    }
    EXPECT_EQ(params.GetInt(CountParam), 5);  // the default, after 2.5
}

TEST_F(ValidatorTest, EntriesAtTheLimitsAreTakenWithoutAMessage) {
    struct Case {
        wxTextCtrl* field;
        const char* typed;
        double stored;
    };
    for (const Case& c : {Case{dialog->widthField, "15000", 15000.0}, Case{dialog->widthField, "0", 0.0},
                          Case{dialog->countField, "100", 100.0}, Case{dialog->countField, "0", 0.0}}) {
        SCOPED_TRACE(c.typed);
        MessageCatcher catcher;
        Commit(*c.field, c.typed);
        EXPECT_TRUE(catcher.shown.empty());
        EXPECT_EQ(c.field->GetValue(), c.typed);
        const double stored = c.field == dialog->widthField ? params.GetFloat(WidthParam) : params.GetInt(CountParam);
        EXPECT_EQ(stored, c.stored);
    }
}

// The correction is itself an edit, since the value goes from 10 to 0: it gets one undo group and
// one begin and end pair like any accepted entry.
TEST_F(ValidatorTest, MinusFiveCommittedLeavesTheMinimum) {
    MessageCatcher catcher;
    Commit(*dialog->widthField, "-5");
    EXPECT_EQ(params.GetFloat(WidthParam), 0.0);
    EXPECT_EQ(params.undoGroups.size(), 1u);
    EXPECT_EQ(Count(ParamEditBegin), 1);
    EXPECT_EQ(Count(ParamEditEnd), 1);
}

TEST_F(ValidatorTest, NumericFieldsRefuseKeysThatCannotBePartOfANumber) {
    const std::vector<int> floatPasses = {'1', '0', 'e', 'E', '.', ',', '-', '+', WXK_BACK, WXK_DELETE, WXK_LEFT, 31};
    const std::vector<int> floatRefused = {'x', ' ', 'a', '/', 0xE9, 300};
    for (int key : floatPasses)
        EXPECT_FALSE(KeyRefused(*dialog->widthField, key)) << key;
    for (int key : floatRefused)
        EXPECT_TRUE(KeyRefused(*dialog->widthField, key)) << key;
    EXPECT_FALSE(KeyRefused(*dialog->widthField, 301));  // the first key code above the filtered ones
    for (int key : {'.', 'e', 'E'})
        EXPECT_TRUE(KeyRefused(*dialog->countField, key)) << key;
    for (int key : {'5', '-', ','})
        EXPECT_FALSE(KeyRefused(*dialog->countField, key)) << key;
    EXPECT_FALSE(KeyRefused(*dialog->captionField, 'x'));  // text fields take everything
}

TEST_F(ValidatorTest, TypingMovesOnlyTheSlider) {
    // SetValue sends a text event as typing does, which ChangeValue would not. 5.5 in steps of 0.1
    // is position 55, while the parameter keeps 10 until a commit.
    dialog->widthField->SetValue("5.5");
    EXPECT_EQ(dialog->widthSlider->GetValue(), 55);
    dialog->widthField->SetValue("abc");
    EXPECT_EQ(dialog->widthSlider->GetValue(), 55);  // an unparsable text moves nothing
    dialog->widthField->SetValue("99999");
    EXPECT_EQ(dialog->widthSlider->GetValue(), 55);  // nor does one out of range
    EXPECT_EQ(params.GetFloat(WidthParam), 10.0);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(params.undoGroups.empty());
}

TEST_F(ValidatorTest, ReturnTabAndFocusLossCommitAndAnUnchangedFieldSendsNothing) {
    Command(*dialog->widthField, wxEVT_TEXT_ENTER);
    // The entry is compared as a number, so "10.0" against the shown "10.00" is no edit.
    Commit(*dialog->widthField, "10.0");  // the same number, other decimals
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(params.undoGroups.empty());

    dialog->widthField->SetValue("12");
    Focus(*dialog->widthField, wxEVT_KILL_FOCUS);
    EXPECT_EQ(params.GetFloat(WidthParam), 12.0);
    dialog->countField->SetValue("8");
    Focus(*dialog->countField, wxEVT_KILL_FOCUS);
    EXPECT_EQ(params.GetInt(CountParam), 8);
    EXPECT_EQ(params.undoGroups.size(), 2u);
    // One repaint for each of the two real commits, none for the unchanged ones above.
    EXPECT_EQ(dialog->preview->refreshes, 2);
}

TEST_F(ValidatorTest, AnEntryThatRepeatsTheShownRoundingKeepsTheExactValue) {
    params.entries[WidthParam].value.SetFloat(0.4999);
    dialog->TransferDataToWindow();
    EXPECT_EQ(dialog->widthField->GetValue(), "0.50");
    // Reading the field back would turn 0.4999 into 0.5, a change the user never made; an entry
    // equal to the shown rounding therefore counts as untouched.
    Command(*dialog->widthField, wxEVT_TEXT_ENTER);
    EXPECT_EQ(params.GetFloat(WidthParam), 0.4999);
    EXPECT_TRUE(params.undoGroups.empty());
}

TEST_F(ValidatorTest, AFieldTypedWithOtherDecimalsIsLeftAsTyped) {
    Commit(*dialog->widthField, "3.7");
    dialog->TransferDataToWindow();
    EXPECT_EQ(dialog->widthField->GetValue(), "3.7");
    // ChangeValue sends no event and nothing commits 3.8, so the parameter is still 3.7. The text
    // now disagrees with it, and the transfer rewrites it with two decimals; "3.7" above agreed
    // and stayed.
    dialog->widthField->ChangeValue("3.8");
    dialog->TransferDataToWindow();
    EXPECT_EQ(dialog->widthField->GetValue(), "3.70");
}

TEST_F(ValidatorTest, NumbersAreSelectedWhenTheirFieldGainsFocusButTextIsNot) {
    Focus(*dialog->widthField, wxEVT_SET_FOCUS);
    EXPECT_EQ(dialog->widthField->GetStringSelection(), "10.00");
    Focus(*dialog->captionField, wxEVT_SET_FOCUS);
    EXPECT_EQ(dialog->captionField->GetStringSelection(), "");
}

TEST_F(ValidatorTest, ADragIsOneUndoStepAndOneRenderAtTheRelease) {
    // Only the first movement opens the edit; each of the three reports an editing event and
    // updates the field.
    for (int position : {30, 40, 50})
        Scroll(*dialog->widthSlider, wxEVT_SCROLL_THUMBTRACK, position);
    EXPECT_EQ(dialog->widthField->GetValue(), "5.00");  // the field follows the thumb
    EXPECT_EQ(dialog->preview->refreshes, 0);
    Scroll(*dialog->widthSlider, wxEVT_SCROLL_THUMBRELEASE, 50);
    // Letting go of the thumb can bring both events, but together they must close the edit once,
    // with one undo group and one repaint.
    Scroll(*dialog->widthSlider, wxEVT_SCROLL_CHANGED, 50);
    EXPECT_EQ(params.GetFloat(WidthParam), 5.0);
    EXPECT_EQ(params.undoGroups.size(), 1u);
    EXPECT_EQ(dialog->preview->refreshes, 1);
    const std::vector<std::pair<wxEventType, long>> expected = {
        {ParamEditBegin, 0}, {ParamEditing, 0}, {ParamEditing, 0}, {ParamEditing, 0}, {ParamEditEnd, 1}};
    EXPECT_EQ(sent, expected);
    // Undo returns to the value from before the first movement, not to the 4.0 of the last but
    // one.
    ASSERT_TRUE(params.Undo());
    EXPECT_EQ(params.GetFloat(WidthParam), 10.0);
}

TEST_F(ValidatorTest, APendingEditBeginIsForgottenByATransferToTheWindow) {
    // This drag gets no release. Were its begin still pending after the transfer, the next drag
    // would count as its continuation and send no begin of its own.
    Scroll(*dialog->widthSlider, wxEVT_SCROLL_THUMBTRACK, 30);
    dialog->TransferDataToWindow();
    Scroll(*dialog->widthSlider, wxEVT_SCROLL_THUMBTRACK, 40);
    EXPECT_EQ(Count(ParamEditBegin), 2);
}

TEST_F(ValidatorTest, SelectionControlsAreReadWithTheirEditFramedByBeginAndEnd) {
    dialog->shapeChoice->SetSelection(1);
    // Setting a wxChoice or wxCheckBox from code sends no event, so the click's event is delivered
    // separately.
    Command(*dialog->shapeChoice, wxEVT_CHOICE);
    EXPECT_EQ(params.GetInt(ShapeParam), 1);
    dialog->showBox->SetValue(true);
    Command(*dialog->showBox, wxEVT_CHECKBOX);
    EXPECT_TRUE(params.GetBool(ShowParam));
    Command(*dialog->showBox, wxEVT_CHECKBOX);  // no change: nothing recorded
    EXPECT_EQ(params.undoGroups.size(), 2u);
    ASSERT_TRUE(params.Undo());
    EXPECT_FALSE(params.GetBool(ShowParam));  // the record holds the state from before the click
    EXPECT_EQ(Count(ParamEditBegin), 2);
    EXPECT_EQ(Count(ParamEditEnd), 2);
}

TEST_F(ValidatorTest, ADisabledControlIsNeitherValidatedNorRead) {
    dialog->widthField->Disable();
    Commit(*dialog->widthField, "-5");  // no message box: the environment would fail the test
    EXPECT_EQ(params.GetFloat(WidthParam), 10.0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ValidatorTest, TextThatIsNotUtf8SurvivesAnUntouchedField) {
    params.entries[CaptionParam].value.text = "caf\xe9";
    dialog->TransferDataToWindow();
    EXPECT_EQ(dialog->captionField->GetValue(), wxString::FromUTF8("caf\xc3\xa9"));
    // The lone byte e9 is shown as the letter it is in Latin-1. Writing the field back unedited
    // must keep that byte rather than store the two-byte UTF-8 form; text that was really edited
    // is stored as UTF-8.
    dialog->TransferDataFromWindow();
    EXPECT_EQ(params.GetString(CaptionParam), "caf\xe9");
    Commit(*dialog->captionField, wxString::FromUTF8("\xe2\x98\x81 sky"));
    EXPECT_EQ(params.GetString(CaptionParam), "\xe2\x98\x81 sky");
}

TEST_F(ValidatorTest, TheFieldAndItsSliderForgetEachOtherWhenOneIsDestroyed) {
    auto* fieldValidator = static_cast<ParamValidator*>(dialog->widthField->GetValidator());
    ASSERT_NE(fieldValidator->slider, nullptr);
    EXPECT_EQ(fieldValidator->slider->paramValidator, fieldValidator);
    // A child window is deleted at once, so the link must be cleared by the next line. From here
    // on dialog->widthSlider dangles and must not be used.
    dialog->widthSlider->Destroy();
    EXPECT_EQ(fieldValidator->slider, nullptr);
    dialog->widthField->SetValue("4");  // typing no longer has a slider to move
    Commit(*dialog->widthField, "4");
    EXPECT_EQ(params.GetFloat(WidthParam), 4.0);
}

}  // namespace

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

// Books and lists select by index (Int, Choice) or by label (String).
TEST_F(ValidatorTest, BooksAndListsShowAndTakeTheirSelection) {
    auto* book = new wxNotebook(dialog, wxID_ANY);
    auto* named = new wxChoicebook(dialog, wxID_ANY);
    auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(120, 80), wxLC_LIST | wxLC_SINGLE_SEL);
    for (const char* label : {"Ellipse", "Rectangle", "Hello"}) {
        book->AddPage(new wxWindow(book, wxID_ANY), label);
        named->AddPage(new wxWindow(named, wxID_ANY), label);
    }
    for (const char* item : {"World", "Hello"})
        list->InsertItem(list->GetItemCount(), item);
    params.entries[ShapeParam].value.SetInt(1);
    BindParam(&params.entries[ShapeParam], ShapeParam, book);
    BindParam(&params.entries[CaptionParam], CaptionParam, named);
    BindParam(&params.entries[CaptionParam], CaptionParam, list);
    dialog->TransferDataToWindow();
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_EQ(named->GetSelection(), 2);  // the page labelled "Hello"
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_TRUE(params.undoGroups.empty());  // showing changes nothing

    book->SetSelection(2);  // as a click on the tab: the page-changed event reaches the dialog
    EXPECT_EQ(params.GetInt(ShapeParam), 2);
    named->SetSelection(0);
    EXPECT_EQ(params.GetString(CaptionParam), "Ellipse");
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Command(*list, wxEVT_LIST_ITEM_SELECTED);
    EXPECT_EQ(params.GetString(CaptionParam), "World");
    EXPECT_EQ(params.undoGroups.size(), 3u);

    params.entries[CaptionParam].value.text = "Nowhere";  // no page and no item has this label
    for (const int32_t index : {3, -1}) {                 // nor these indexes, next to the three pages
        params.entries[ShapeParam].value.SetInt(index);
        dialog->TransferDataToWindow();
        EXPECT_EQ(named->GetSelection(), 0);
        EXPECT_EQ(book->GetSelection(), 2) << index;
        EXPECT_EQ(dialog->shapeChoice->GetSelection(), 1) << index;  // as the last transfer left it
    }
}

// An Int or Choice in a list is the index of its selected item; an index past the items
// leaves the selection as it is.
TEST_F(ValidatorTest, AListShowsAndTakesAnIndex) {
    auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(120, 80), wxLC_LIST | wxLC_SINGLE_SEL);
    for (const char* item : {"Ellipse", "Rectangle", "Cloud"})
        list->InsertItem(list->GetItemCount(), item);
    params.entries[ShapeParam].value.SetInt(1);
    BindParam(&params.entries[ShapeParam], ShapeParam, list);
    dialog->TransferDataToWindow();
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);

    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Command(*list, wxEVT_LIST_ITEM_SELECTED);
    EXPECT_EQ(params.GetInt(ShapeParam), 2);
    EXPECT_EQ(params.undoGroups.size(), 1u);

    params.entries[ShapeParam].value.SetInt(3);
    dialog->TransferDataToWindow();
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
}

}  // namespace
