#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "OVHostParam_wxUI/ParamEvents.h"
#include "Zindle/Canvas/FontFamilies.h"
#include "Zindle/Dialog/BubbleDialogLayout.h"
#include "Zindle/Dialog/WorkArea.h"
#include "Zindle/Dialog/tests/DialogFixture.h"
#include "Zindle/Dialog/tests/TemporaryFolder.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace Zindle;
using Zindle::Testing::TemporaryFolder;

namespace fs = std::filesystem;
using Zindle::Testing::DialogFixture;

class ZindleUITest : public ::testing::Test, public DialogFixture {
protected:
    // A left-button gesture on the preview: press at from, drag through to, release there.
    void Gesture(wxPoint from, wxPoint to) {
        Mouse(wxEVT_LEFT_DOWN, from, true);
        Mouse(wxEVT_MOTION, (from + to) / 2, true);
        Mouse(wxEVT_MOTION, to, true);
        Mouse(wxEVT_LEFT_UP, to, false);
    }
    void Scroll(wxSlider& slider, wxEventType type, int position) {
        slider.SetValue(position);
        wxScrollEvent event(type, slider.GetId(), position);
        event.SetEventObject(&slider);
        slider.GetEventHandler()->ProcessEvent(event);
    }
    void Command(wxEventType type, int id) {
        wxCommandEvent event(type, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
        Settle();
    }

    // The bottom-right corner of the bubble's box, in the panel.
    wxPoint BottomRight() const {
        const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
        return wxPoint(int(box.x + box.width), int(box.y + box.height));
    }
};

// Identifiers, kinds, window names and labels of the layout (the lettering's controls after the
// first ones), the bound controls, and the accelerators of the preview for the whole dialog.
TEST_F(ZindleUITest, LayoutHasEveryControlWithItsIdentifierNameAndBinding) {
    const struct {
        int id;
        const char* name;
        const char* label;  // empty: not compared
        bool bound;
    } controls[] = {
        {10000, "panel", "", false},
        {10001, "listBox", "", false},
        {10002, "button", "Save Preset", false},
        {10003, "button", "Apply Preset", false},
        {10004, "text", "", true},
        {10005, "check", "Bounding Box", true},
        {10006, "choice", "", true},
        {10007, "staticText", "Width", false},
        {10008, "text", "", true},
        {10009, "slider", "", true},
        {10010, "text", "", true},
        {10011, "slider", "", true},
        {10012, "text", "", true},
        {10013, "slider", "", true},
        {10014, "text", "", true},
        {10015, "button", "Font", false},
        {10016, "colorButton", "", true},
        {10017, "colorButton", "", true},
        {10018, "text", "", true},
        {10019, "slider", "", true},
        {10020, "text", "", true},
        {10021, "slider", "", true},
        {10022, "staticText", "", false},
        {10023, "colorButton", "", true},
        {10024, "choice", "", true},
        {10025, "text", "", true},
        {10026, "slider", "", true},
        {10027, "text", "", true},
        {10028, "slider", "", true},
        {10029, "checkBox", "Lines Follow Shape", true},
        {10030, "choice", "", true},
        {10031, "text", "", true},
        {10032, "slider", "", true},
        {10033, "choice", "", true},
        {10034, "text", "", true},
        {10035, "slider", "", true},
        {10036, "colorButton", "", true},
        {wxID_ZOOM_OUT, "button", "-", false},
        {wxID_ZOOM_IN, "button", "+", false},
        {wxID_RESET, "button", "Reset", false},
    };
    for (const auto& c : controls) {
        wxWindow* window = dialog->FindWindow(c.id);
        ASSERT_NE(window, nullptr) << c.id;
        EXPECT_EQ(window->GetName(), c.name) << c.id;
        if (*c.label) {
            EXPECT_EQ(window->GetLabel(), c.label) << c.id;
        }
        EXPECT_EQ(window->GetValidator() != nullptr, c.bound) << c.id;
    }
    EXPECT_TRUE(Find<wxTextCtrl>(10014)->IsMultiLine());
    EXPECT_EQ(Find<wxListBox>(10001)->GetSize().GetWidth(), 140);
    EXPECT_EQ(Find<wxChoice>(10006)->GetString(1), "Rectangle");
    EXPECT_NE(Find<wxButton>(wxID_OK), nullptr);
    EXPECT_EQ(dialog->GetDefaultItem(), nullptr);
    EXPECT_NE(dialog->GetAcceleratorTable(), nullptr);
    EXPECT_TRUE(dialog->GetAcceleratorTable()->IsOk());
}

// Every control has a tooltip: what it sets, a number's range from its parameter (field and
// slider alike), the keys and mouse actions; the presets list has its label right above it.
TEST_F(ZindleUITest, EveryControlHasATipAndThePresetsListItsLabel) {
    const int controls[] = {
        10000, 10001, 10002,         10003,        10004,     10005,      10006,   10008,      10009, 10010, 10011,
        10012, 10013, 10014,         10015,        10016,     10017,      10018,   10019,      10020, 10021, 10023,
        10024, 10025, 10026,         10027,        10028,     10029,      10030,   10031,      10032, 10033, 10034,
        10035, 10036, wxID_ZOOM_OUT, wxID_ZOOM_IN, wxID_HELP, wxID_RESET, wxID_OK, wxID_CANCEL};
    for (const int id : controls) {
        const wxWindow* window = dialog->FindWindow(id);
        ASSERT_NE(window, nullptr) << id;
        EXPECT_GT(window->GetToolTipText().length(), 10u) << id;
    }
    const struct {
        int field;
        int slider;
        const char* range;
    } numbers[] = {{10008, 10009, "From 0 to 15000 (the slider up to 400)."},
                   {10010, 10011, "From 0 to 500 (the slider up to 250)."},
                   {10012, 10013, "From 0 to 15000 (the slider up to 400)."},
                   {10018, 10019, "From 0 to 100 (the slider up to 20)."},
                   {10020, 10021, "From 0 to 100 (the slider up to 20)."},
                   {10025, 10026, "From 10 to 100 (the slider up to 100)."},
                   {10027, 10028, "From -1 to 1000 (the slider up to 100)."},
                   {10031, 10032, "From 50 to 300 (the slider up to 300)."},
                   {10034, 10035, "From 0 to 100 (the slider up to 20)."}};
    for (const auto& n : numbers) {
        const wxString tip = dialog->FindWindow(n.field)->GetToolTipText();
        EXPECT_TRUE(tip.EndsWith(n.range)) << n.field << ": " << tip;
        EXPECT_EQ(dialog->FindWindow(n.slider)->GetToolTipText(), dialog->FindWindow(n.field)->GetToolTipText());
    }
    const wxString preview = dialog->FindWindow(10000)->GetToolTipText();
    for (const char* key : {"Space", "Ctrl++", "Ctrl+-", "Ctrl+0", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+F", "Caps Lock"})
        EXPECT_TRUE(preview.Contains(key)) << key;
    EXPECT_TRUE(dialog->FindWindow(10001)->GetToolTipText().Contains("Ctrl+Backspace"));

    Show();
    const wxWindow* list = dialog->FindWindow(10001);
    const wxWindow* label = nullptr;
    for (const wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<const wxStaticText*>(child) && child->GetLabel() == "Presets")
            label = child;
    ASSERT_NE(label, nullptr);
    const wxRect listRect = list->GetRect();
    const wxRect labelRect = label->GetRect();
    EXPECT_LE(labelRect.GetBottom(), listRect.GetTop());
    EXPECT_GE(labelRect.GetBottom(), listRect.GetTop() - 12);
    EXPECT_GE(labelRect.GetLeft(), listRect.GetLeft());
    EXPECT_LE(labelRect.GetLeft(), listRect.GetLeft() + 8);
}

// Opened on an ordinary 1366 × 768 screen and on a 1920 × 1080 one, each less a desktop panel of
// 40 pixels, the window gives all the height its controls leave to the preview. (The screen
// tests open it on screens of those sizes.)
TEST_F(ZindleUITest, ThePreviewTakesTheHeightTheControlsLeave) {
    dialog->Show();
    const auto open = [&](const wxRect& area) {
        WorkArea(area).Open(*dialog);
        dialog->Layout();
        ExpectControlsApartInside();
        return std::pair(dialog->GetClientSize(), Preview()->GetSize());
    };
    const auto [smallClient, smallPreview] = open(wxRect(0, 40, 1366, 728));
    const auto [largeClient, largePreview] = open(wxRect(0, 40, 1920, 1040));
    EXPECT_GT(smallPreview.GetHeight(), smallClient.GetHeight() / 2);
    EXPECT_EQ(largePreview.GetHeight() - smallPreview.GetHeight(), largeClient.GetHeight() - smallClient.GetHeight());
}

// While the view is at the zoom its fit chose, a larger window fits the document again at a
// larger zoom; once zoomed by hand, the view keeps its zoom when the window changes size.
TEST_F(ZindleUITest, ResizeFitsAgainOnlyAViewAtItsFitZoom) {
    Show();
    const auto resize = [&](int width, int height) {
        dialog->SetSize(width, height);
        dialog->Layout();
        Settle();
        return dialog->GetViewer().zoom;
    };
    resize(760, 560);
    Command(wxEVT_MENU, wxID_ZOOM_FIT);
    const float fitted = dialog->GetViewer().zoom;
    ASSERT_LT(fitted, 1.0f);
    const float refitted = resize(900, 680);
    EXPECT_GT(refitted, fitted);
    EXPECT_TRUE(dialog->GetViewer().AtFitZoom());
    Command(wxEVT_MENU, wxID_ZOOM_OUT);
    const float chosen = dialog->GetViewer().zoom;
    EXPECT_LT(chosen, refitted);
    EXPECT_EQ(resize(1100, 760), chosen);
    Command(wxEVT_MENU, wxID_ZOOM_FIT);
    EXPECT_TRUE(dialog->GetViewer().AtFitZoom());
}

// The bottom-right handle dragged by 20 view pixels at zoom 2 grows the width by 10, and the
// whole gesture is one undo step.
TEST_F(ZindleUITest, HandleDragAtZoomTwoIsOneUndoStep) {
    Show();
    dialog->GetViewer().SetZoom(2.0f);
    Show();
    dialog->GetViewer().Invalidate();
    wxTheApp->Yield(true);
    ASSERT_GT(dialog->GetViewer().GetDisplayWidth(), 0u);
    const size_t steps = set->undoGroups.size();
    const wxPoint corner = BottomRight();
    Gesture(corner, corner + wxPoint(20, 0));
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 110.0);
    EXPECT_EQ(set->undoGroups.size(), steps + 1);
    EXPECT_EQ(Find<wxTextCtrl>(10008)->GetValue(), "110.00");  // the controls follow the drag
    ASSERT_TRUE(dialog->GetViewer().UndoParameters());
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 100.0);
}

// The top-left handle (on the edge's outer corner, 2 pixels out) dragged 164 × 144 to the right
// and down, past the 100 × 100 body's bottom-right corner: the box flips, and the old right and
// bottom edges become its left and top.
TEST_F(ZindleUITest, CornerDraggedPastTheOppositeFlipsTheBox) {
    Show();
    const double right = Value(BubbleParameters::XPosition) / 100.0 * Preview()->CurrentView().width + 100.0;
    const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
    const wxPoint topLeft(int(box.x), int(box.y));
    Gesture(topLeft, topLeft + wxPoint(164, 144));
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 64.0);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Height), 44.0);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::XPosition) / 100.0 * Preview()->CurrentView().width, right);
}

// A drag of the width slider's thumb: the preview is asked for a render at every step while a
// render fits the frame budget, and the drag is one undo step.
TEST_F(ZindleUITest, SliderThumbDragRendersAtEveryStepAndIsOneUndoStep) {
    Show();
    dialog->SetFrameBudget(60.0);  // the fake render is fast, but a loaded machine may make it slow
    auto* slider = Find<wxSlider>(10009);
    const double before = Value(BubbleParameters::Width);
    for (const int position : {slider->GetValue() + 10, slider->GetValue() + 20}) {
        Paint();
        ASSERT_FALSE(dialog->GetViewer().paramSet.dirty);
        Scroll(*slider, wxEVT_SCROLL_THUMBTRACK, position);
        EXPECT_TRUE(dialog->GetViewer().paramSet.dirty) << position;
    }
    Scroll(*slider, wxEVT_SCROLL_THUMBRELEASE, slider->GetValue());
    EXPECT_GT(Value(BubbleParameters::Width), before);
    EXPECT_EQ(set->undoGroups.size(), 1u);
    dialog->GetViewer().UndoParameters();
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), before);
}

// When a render takes longer than a frame, a drag moves only the box; the render waits for the
// end of the gesture.
TEST_F(ZindleUITest, SlowRenderLetsOnlyTheBoxFollowTheDrag) {
    host.render = [](OV::Host::PS::ImageBuffer&) { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
    Show();
    dialog->GetViewer().ParametersChanged();
    Paint();
    ASSERT_GT(Preview()->LastRenderSeconds(), ZindleUIBase::kFrameBudgetSeconds);
    const wxPoint corner = BottomRight();
    Mouse(wxEVT_LEFT_DOWN, corner, true);
    Mouse(wxEVT_MOTION, corner + wxPoint(10, 0), true);
    EXPECT_FALSE(dialog->GetViewer().paramSet.dirty);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 110.0);
    Mouse(wxEVT_LEFT_UP, corner + wxPoint(10, 0), false);
    EXPECT_TRUE(dialog->GetViewer().paramSet.dirty);
}

// The line under the preview follows every edit that changes how much of the text fits, also
// while a handle or a slider's thumb is held: the text typed, the body's size in its fields, by
// a handle and by a slider, the font's size, Reset and the history. It gives the count of the
// host's layout, and is empty whenever every word fits.
TEST_F(ZindleUITest, TextFitLineFollowsEveryEditOfTheTextTheFontAndTheSize) {
    Show();
    dialog->SetFrameBudget(60.0);  // a drag renders at every motion, however loaded the machine
    const struct {
        const char* edit;
        std::function<void()> make;
        bool cut;
    } steps[] = {
        {"a long text typed",
         [this] {
             Commit(10014,
                    "one two three four five six seven eight nine ten eleven twelve "
                    "thirteen fourteen fifteen sixteen seventeen");
         },
         true},
        {"the body made 400 x 400",
         [this] {
             Commit(10008, "400");
             Commit(10012, "400");
         },
         false},
        {"a font of 60 points chosen",
         [this] {
             prompts.fontPointSize = 60;
             Command(wxEVT_BUTTON, 10015);
         },
         true},
        {"Reset", [this] { Command(wxEVT_BUTTON, wxID_RESET); }, false},
        {"Undo", [this] { Command(wxEVT_MENU, wxID_UNDO); }, true},
        {"Redo", [this] { Command(wxEVT_MENU, wxID_REDO); }, false},
        {"the bottom-right handle held and dragged close to the top-left one",
         [this] {
             const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
             Mouse(wxEVT_LEFT_DOWN, BottomRight(), true);
             Mouse(wxEVT_MOTION, wxPoint(int(box.x) + 10, int(box.y) + 10), true);
             Settle();
         },
         true},
        {"the handle let go",
         [this] {
             Mouse(wxEVT_LEFT_UP, BottomRight(), false);
             Settle();
         },
         true},
        {"Undo", [this] { Command(wxEVT_MENU, wxID_UNDO); }, false},
        {"the height slider's thumb held at 0",
         [this] {
             Scroll(*Find<wxSlider>(10013), wxEVT_SCROLL_THUMBTRACK, 0);
             Settle();
         },
         true},
    };
    EXPECT_EQ(TextFitLine(), "");
    for (const auto& step : steps) {
        step.make();
        ASSERT_EQ(Text().HiddenWords() > 0, step.cut) << step.edit;
        EXPECT_EQ(TextFitLine(), step.cut ? HiddenWordsLine() : wxString()) << step.edit;
    }
}

// The font dialog starts at the stored size and at the installed family the stored face is drawn
// in, so that its list has the face selected; confirmed with only the size changed, that family
// is stored with the new size.
TEST_F(ZindleUITest, TheFontDialogStartsAtTheInstalledFaceOfTheStoredNameAndItsSize) {
    Show();
    ASSERT_EQ(set->entries[BubbleParameters::FontFacename].value.text, "Arial");
    ASSERT_FALSE(ZindleCanvas::FontFamilies::Has("Arial"));
    set->entries[BubbleParameters::FontSize].value.SetFloat(30.0);
    prompts.fontPointSize = 18;
    Command(wxEVT_BUTTON, 10015);
    ASSERT_TRUE(prompts.initialFont);
    const std::string face = prompts.initialFont->GetFaceName().utf8_string();
    EXPECT_TRUE(ZindleCanvas::FontFamilies::Has(face)) << face;
    EXPECT_EQ(face, ZindleCanvas::FontFamilies::Resolved("Arial"));
    EXPECT_EQ(prompts.initialFont->GetPointSize(), 30);
    EXPECT_EQ(set->entries[BubbleParameters::FontFacename].value.text, face);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::FontSize), 18.0);
}

// A layout that fails leaves the line empty, and the failure stays inside the dialog.
TEST_F(ZindleUITest, FailedTextLayoutTellsNothing) {
    Show();
    Commit(10014, "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen");
    ASSERT_NE(TextFitLine(), "");
    dialog->SetTextLayout([](const BubbleSettings&) -> const BubbleText& { throw std::runtime_error("no layout"); });
    Commit(10014, "one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    EXPECT_EQ(TextFitLine(), "");
}

// A press outside the box aims the pointer there at once; with the space bar held a drag pans
// and writes nothing.
TEST_F(ZindleUITest, PressOutsideAimsThePointerAndSpaceDragPans) {
    Show();
    const BoxEditor::View view = Preview()->CurrentView();
    const wxPoint middle(int(view.originX + view.width / 2), int(view.originY + view.height / 2));
    Mouse(wxEVT_LEFT_DOWN, middle, true);
    Mouse(wxEVT_LEFT_UP, middle, false);
    EXPECT_NEAR(Value(BubbleParameters::XIndicator), 50.0, 0.5);
    EXPECT_NEAR(Value(BubbleParameters::YIndicator), 50.0, 0.5);

    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    Preview()->GetEventHandler()->ProcessEvent(space);
    int32_t offsetX = 0, offsetY = 0;
    dialog->GetViewer().GetOffset(offsetX, offsetY);
    Gesture(middle, middle + wxPoint(30, 20));
    int32_t pannedX = 0, pannedY = 0;
    dialog->GetViewer().GetOffset(pannedX, pannedY);
    EXPECT_EQ(pannedX - offsetX, 30);
    EXPECT_EQ(pannedY - offsetY, 20);
    EXPECT_NEAR(Value(BubbleParameters::XIndicator), 50.0, 0.5);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 100.0);
}

// The toggle shows or hides the box, and Undo does not bring it back.
TEST_F(ZindleUITest, BoundingBoxToggleIsNotUndoable) {
    Show();
    auto* toggle = Find<wxToggleButton>(10005);
    toggle->SetValue(false);
    wxCommandEvent clicked(wxEVT_TOGGLEBUTTON, 10005);
    clicked.SetEventObject(toggle);
    toggle->GetEventHandler()->ProcessEvent(clicked);
    EXPECT_FALSE(set->entries[BubbleParameters::BoundingBox].value.AsBool());
    EXPECT_TRUE(set->undoGroups.empty());
    dialog->GetViewer().UndoParameters();
    EXPECT_FALSE(set->entries[BubbleParameters::BoundingBox].value.AsBool());
}

// A fresh installation: opening makes the presets folder; a double click applies a preset, the
// controls show it, and one Undo takes it back; Ctrl+Backspace deletes it.
TEST_F(ZindleUITest, PresetsFolderMadeAtOpeningAndDoubleClickApplies) {
    const TemporaryFolder temporary("ZindleUITest");
    const fs::path& root = temporary.Path();
    dialog->SetPresetFolder(wxString::FromUTF8((root / "Presets").string() + "/"));
    EXPECT_TRUE(fs::is_directory(root / "Presets"));
    Show();
    set->entries[BubbleParameters::Width].value.SetFloat(222.0);
    prompts.savePath = wxString::FromUTF8((root / "Presets" / "Big").string());
    wxCommandEvent save(wxEVT_BUTTON, 10002);
    dialog->GetEventHandler()->ProcessEvent(save);
    set->entries[BubbleParameters::Width].value.SetFloat(50.0);
    auto* list = Find<wxListBox>(10001);
    ASSERT_EQ(list->GetCount(), 1u);
    list->SetSelection(0);
    wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, 10001);
    twice.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(twice);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 222.0);
    EXPECT_EQ(Find<wxTextCtrl>(10008)->GetValue(), "222.00");
    dialog->GetViewer().UndoParameters();
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 50.0);

    // Ctrl+Backspace in the list asks, then deletes; the settings stay.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_BACK;
    key.SetControlDown(true);
    key.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(prompts.questions.back(), "Delete Preset?");
    EXPECT_FALSE(fs::exists(root / "Presets" / "Big.txt"));
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Width), 50.0);
    fs::remove_all(root);
}

}  // namespace

namespace {

using L = BubbleDialogLayout;
using BP = BubbleParameters;

// A setting's value as a number: a colour by its red.
double Number(const OV::Host::Param::Param& entry) {
    switch (entry.kind) {
    case OV::Host::Param::ParamType::Float:
        return entry.value.AsFloat();
    case OV::Host::Param::ParamType::Bool:
        return entry.value.AsBool();
    case OV::Host::Param::ParamType::Color:
        return entry.value.AsColor().red;
    default:
        return entry.value.AsInt();
    }
}

class LetteringControlsTest : public ZindleUITest {
protected:
    void Choose(int id, int item) {
        Find<wxChoice>(id)->SetSelection(item);
        Command(wxEVT_CHOICE, id);
    }
    void Tick(int id) {
        Find<wxCheckBox>(id)->SetValue(true);
        Command(wxEVT_CHECKBOX, id);
    }
    // The colour the host's picker would answer, as the button tells it.
    void PickRed(int id, double red) {
        auto* button = Find<OV::Host::Param::ColorButton>(id);
        button->red = red;
        Command(OV::Host::Param::ColorChanged, id);
    }
    double Setting(uint64_t index) const { return Number(set->entries[index]); }

    struct Edit {
        int id;
        uint64_t index;
        std::function<void()> edit;
        double edited;
    };
    std::vector<Edit> Edits() {
        return {
            {L::kTextColour, BP::TextColor, [this] { PickRed(L::kTextColour, 0.25); }, 0.25},
            {L::kFit, BP::Fit, [this] { Choose(L::kFit, 3); }, 3},
            {L::kSmallestTextField, BP::SmallestText, [this] { Commit(L::kSmallestTextField, "30"); }, 30},
            {L::kTextInsetField, BP::TextInset, [this] { Commit(L::kTextInsetField, "12"); }, 12},
            {L::kLinesFollowShape, BP::LinesFollowShape, [this] { Tick(L::kLinesFollowShape); }, 1},
            {L::kAlignment, BP::Alignment, [this] { Choose(L::kAlignment, 3); }, 3},
            {L::kLineSpacingField, BP::LineSpacing, [this] { Commit(L::kLineSpacingField, "150"); }, 150},
            {L::kLineBreaking, BP::LineBreaking, [this] { Choose(L::kLineBreaking, 1); }, 1},
            {L::kOutlineWidthField, BP::TextOutlineWidth, [this] { Commit(L::kOutlineWidthField, "3"); }, 3},
            {L::kOutlineColour, BP::TextOutlineColor, [this] { PickRed(L::kOutlineColour, 0.25); }, 0.25},
        };
    }
};

// Every lettering control sets its setting and the preview draws it again; each edit is one
// undo step; Reset puts every one back to its default and its control with it; a preset's values
// reach the controls.
TEST_F(LetteringControlsTest, EachControlSetsItsSettingWithUndoResetAndPresets) {
    const TemporaryFolder temporary("LetteringControlsTest");
    dialog->SetPresetFolder(wxString::FromUTF8((temporary.Path() / "Presets").string() + "/"));
    int renders = 0;
    host.render = [&renders](OV::Host::PS::ImageBuffer&) { ++renders; };
    Show();
    const auto controlHolds = [this](const Edit& e) {
        const OV::Host::Param::Param kept = set->entries[e.index];
        dialog->FindWindow(e.id)->GetValidator()->TransferFromWindow();
        const bool same = set->entries[e.index].value == kept.value;
        set->entries[e.index].value = kept.value;
        return same;
    };
    for (const Edit& e : Edits()) {
        SCOPED_TRACE(set->entries[e.index].name);
        const double before = Setting(e.index);
        const int rendered = renders;
        e.edit();
        EXPECT_EQ(Setting(e.index), e.edited);
        EXPECT_GT(renders, rendered);
        ASSERT_TRUE(dialog->GetViewer().UndoParameters());
        EXPECT_EQ(Setting(e.index), before);
        e.edit();
    }
    prompts.savePath = wxString::FromUTF8((temporary.Path() / "Presets" / "Lettering").string());
    Command(wxEVT_BUTTON, L::kSavePreset);
    Command(wxEVT_BUTTON, wxID_RESET);
    for (const Edit& e : Edits()) {
        SCOPED_TRACE(set->entries[e.index].name);
        EXPECT_EQ(set->entries[e.index].value, set->entries[e.index].defaultValue);
        EXPECT_TRUE(controlHolds(e));
    }
    auto* list = Find<wxListBox>(L::kPresetList);
    ASSERT_EQ(list->GetCount(), 1u);
    list->SetSelection(0);
    Command(wxEVT_BUTTON, L::kApplyPreset);
    for (const Edit& e : Edits()) {
        SCOPED_TRACE(set->entries[e.index].name);
        EXPECT_EQ(Setting(e.index), e.edited);
        EXPECT_TRUE(controlHolds(e));
    }
}

// The lettering's rows are hidden until their toggle shows them; shown on a 1366 × 768 screen
// (less a desktop panel of 40 pixels) they leave the window's size as it was, every control still
// lies inside the window and apart from the others, and the first controls keep their places
// measured from the bottom edge.
TEST_F(LetteringControlsTest, TheToggleShowsTheRowsAndTheDialogStillFitsTheSmallScreen) {
    dialog->Show();
    WorkArea(wxRect(0, 40, 1366, 728)).Open(*dialog);
    dialog->Layout();
    EXPECT_FALSE(dialog->FindWindow(L::kFit)->IsShown());
    const wxSize size = dialog->GetSize();
    const wxSize client = dialog->GetClientSize();
    const int firstControls[] = {L::kShape,      L::kWidthField,         L::kText,   L::kFont,
                                 L::kFillColour, L::kEdgeThicknessField, wxID_RESET, wxID_OK};
    const auto fromBottom = [&](int id) {
        const wxRect r = dialog->FindWindow(id)->GetRect();
        return wxPoint(r.x, client.GetHeight() - r.y);
    };
    std::vector<wxPoint> places;
    for (const int id : firstControls)
        places.push_back(fromBottom(id));
    Find<wxToggleButton>(L::kLettering)->SetValue(true);
    Command(wxEVT_TOGGLEBUTTON, L::kLettering);
    for (const Edit& e : Edits())
        EXPECT_TRUE(dialog->FindWindow(e.id)->IsShown()) << e.id;
    EXPECT_EQ(dialog->GetSize(), size);
    EXPECT_LE(size.GetHeight(), 728);
    ExpectControlsApartInside();
    for (size_t i = 0; i < std::size(firstControls); ++i)
        EXPECT_EQ(fromBottom(firstControls[i]), places[i]) << firstControls[i];
    EXPECT_GT(Preview()->GetSize().GetHeight(), 150);
    SaveScreenshot("lettering-rows");
}

}  // namespace
