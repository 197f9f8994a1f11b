/*
 * Moves one parameter's value between its Param and the control that shows it. The two transfer
 * methods switch on the parameter's kind; typed numbers go through ApplyEntry, which parses,
 * limits and stores them, and simple controls through the toolkit's generic validator. Before a
 * new value is stored in param, BeginEdit announces the edit, and editSent remembers it until
 * EndEdit sends the closing event. Return and loss of focus run CommitText, which calls Validate
 * to correct the field and then TransferFromWindow to store it. Typing moves a paired slider, and
 * ApplySliderPosition carries a slider position back.
 */
#include "OVHostParam_wxUI/Validators/ParamValidator.h"

#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/Validators/NumberText.h"
#include "OVHostParam_wxUI/Validators/SliderValidator.h"
#include "OVParam/Param.h"

#include <wx/choicebk.h>
#include <wx/ctrlsub.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace OV::Host::Param {

// clang-format off
wxBEGIN_EVENT_TABLE(ParamValidator, wxGenericValidator)
    EVT_CHAR(ParamValidator::OnChar)
    EVT_TEXT(wxID_ANY, ParamValidator::OnTextChanged)
    EVT_TEXT_ENTER(wxID_ANY, ParamValidator::OnTextEntered)
    EVT_SET_FOCUS(ParamValidator::OnFocusGained)
    EVT_KILL_FOCUS(ParamValidator::OnFocusLost)
wxEND_EVENT_TABLE()
    // clang-format on

    ParamValidator::MessageBox ParamValidator::showMessage =
        [](const wxString& message, const wxString& caption, long style, wxWindow* parent) {
            return wxMessageBox(message, caption, style, parent);
        };

namespace {

// The messages that explain a corrected entry. Two spaces follow each full stop.
const char* const IntInvalidMessage =
    "\"%s\": Invalid numeric entry.  A number between %d and %d is required.  Default value inserted.";
const char* const IntRangeMessage = "\"%s\": A number between %d and %d is required.  Closest value inserted.";
const char* const FloatInvalidMessage =
    "\"%s\": Invalid numeric entry.  A number between %.2f and %.2f is required.  Default value inserted.";
const char* const FloatRangeMessage = "\"%s\": A number between %.2f and %.2f is required.  Closest value inserted.";

wxString ParamName(const Param& param) { return wxGetTranslation(FromText(param.name)); }

template <typename... Args>
wxString Message(const char* format, const Param& param, Args... limits) {
    // The limits must suit the format, also in a translation: two integers for the Int messages,
    // two doubles for the Float ones. The parameter's name fills the leading %s.
    return wxString::Format(wxGetTranslation(format), ParamName(param), limits...);
}

// Keys a numeric field refuses: printable characters that cannot be part of a number.
bool IsRefusedKey(int key, bool isFloat) {
    // Backspace, Tab, Return and the toolkit's special codes above 300, such as the arrow keys,
    // must pass, or the field could be neither edited nor left.
    if (key < 32 || key > 300 || key == 127)
        return false;
    if (key <= 255 && key >= '0' && key <= '9')
        return false;
    // Keys are judged one at a time, so "--5" can be typed; ApplyEntry judges the whole text.
    if (key == ',' || key == '-' || key == '+')
        return false;
    return !(isFloat && (key == '.' || key == 'E' || key == 'e'));
}

// The largest of 1, 0.1, 0.01, … for which 100 steps do not pass |sliderMax|.
double FloatSliderStep(const Param& param) {
    const double low = param.sliderMin.AsFloat();
    const double high = param.sliderMax.AsFloat();
    // A maximum of 0 would make the loop below shrink the step to nothing, so the range is split
    // into 100 parts instead: -5 to 0 gives 0.05.
    if (std::abs(high) < 0.01)
        return (high - low) / 100.0;
    double step = 1.0;
    // For a maximum of 50, 100 steps of 1 pass it but 100 steps of 0.1 reach only 10, so the step
    // is 0.1.
    while (step * 100.0 > std::abs(high))
        step /= 10.0;
    return step;
}

}  // namespace

ParamValidator::ParamValidator(Param* shown, uint64_t shownIndex)
    : wxGenericValidator(static_cast<int*>(nullptr)), param(shown), index(shownIndex) {
    // The base starts with a null pointer; the one for this kind can be set only now that the
    // member it points at exists.
    PointBaseAtValue();
    if (param->kind == ParamType::Float)
        sliderStep = FloatSliderStep(*param);
}

ParamValidator::ParamValidator(const ParamValidator& other)
    : wxGenericValidator(other),
      slider(other.slider),
      param(other.param),
      index(other.index),
      sliderStep(other.sliderStep) {
    // The copied base still points into the other validator's buffers. Without this the clone
    // would read and write an object that may be gone. An edit open in the other one is not taken
    // over, as editSent is not copied.
    PointBaseAtValue();
}

// The paired slider forgets this validator when it was the one it pointed at.
ParamValidator::~ParamValidator() {
    // A clone copies the slider pointer without becoming the slider's partner, so its end must not
    // cut the link to the validator that is.
    if (slider && slider->paramValidator == this)
        slider->paramValidator = nullptr;
}

wxObject* ParamValidator::Clone() const { return new ParamValidator(*this); }

// Leaves at most one of the base's pointers set, because the base chooses its transfer by the
// pointer that is not null. Float and Color set none and have transfers of their own.
void ParamValidator::PointBaseAtValue() {
    m_pInt = nullptr;
    m_pBool = nullptr;
    m_pString = nullptr;
    if (IsIntLike()) {
        intValue = param->value.AsInt();
        m_pInt = &intValue;
    } else if (param->kind == ParamType::Bool) {
        boolValue_ = param->value.AsBool();
        m_pBool = &boolValue_;
    } else if (IsStringLike()) {
        text = FromText(param->value.text);
        m_pString = &text;
    }
}

bool ParamValidator::IsIntLike() const {
    return param->kind == ParamType::Int || param->kind == ParamType::Int2 || param->kind == ParamType::Choice;
}

bool ParamValidator::IsStringLike() const {
    return param->kind == ParamType::String || param->kind == ParamType::String2;
}

// Typed numbers: a Float in its field, an Int or Choice bound to a text field.
bool ParamValidator::IsNumericEntry() const {
    return TextControl() && (param->kind == ParamType::Float || IsIntLike());
}

wxTextCtrl* ParamValidator::TextControl() const { return dynamic_cast<wxTextCtrl*>(GetWindow()); }

// Recognises choicebooks and notebooks; for a control of another class the answer is null and the
// callers try the next kind of control.
wxBookCtrlBase* ParamValidator::BookControl() const {
    if (auto* choicebook = dynamic_cast<wxChoicebook*>(GetWindow()))
        return choicebook;
    return dynamic_cast<wxNotebook*>(GetWindow());
}

wxListCtrl* ParamValidator::ListControl() const { return dynamic_cast<wxListCtrl*>(GetWindow()); }

wxString ParamValidator::ControlText() const {
    wxTextCtrl* field = TextControl();
    return field ? field->GetValue() : wxString();
}

// SetValue sends a text event, so OnTextChanged runs before this returns and brings a paired
// slider along. A control that is no text field is left alone.
void ParamValidator::SetControlText(const wxString& shown) {
    if (wxTextCtrl* field = TextControl())
        field->SetValue(shown);
}

// IsEnabled is false also when a parent is disabled.
bool ParamValidator::IsControlDisabled() const { return GetWindow() && !GetWindow()->IsEnabled(); }

// Call this before storing into param, so that listeners still read the old value. Repeated calls
// within one edit send nothing, and the flag is set first so that a call made from a handler
// returns at once.
void ParamValidator::BeginEdit() {
    if (editSent)
        return;
    editSent = true;
    SendParamEvent(GetWindow(), ParamEditBegin, int(index), param, 0);
}

// Silent when no edit is open, so a commit that changes nothing sends nothing. ParamEditing keeps
// the edit open: a drag can give one begin, many progress events and one end.
void ParamValidator::EndEdit(wxEventType type, bool final) {
    if (!editSent)
        return;
    if (type != ParamEditing)
        editSent = false;
    SendParamEvent(GetWindow(), type, int(index), param, final ? 1 : 0);
}

// ---- Typed entries ----

bool ParamValidator::ApplyEntry(Param& target, const wxString& entry, wxString& message, bool report) {
    // With report set, a bad entry is replaced by a usable number and explained in message;
    // without it the answer is false and target stays as it was. The target may be param or a copy
    // used as a trial.
    if (target.kind == ParamType::Float)
        return ApplyFloatEntry(target, entry, message, report);
    if (target.kind == ParamType::Int || target.kind == ParamType::Int2 || target.kind == ParamType::Choice)
        return ApplyIntEntry(target, entry, message, report);
    return false;
}

bool ParamValidator::ApplyIntEntry(Param& target, const wxString& entry, wxString& message, bool report) {
    const int32_t low = target.min.AsInt();
    const int32_t high = target.max.AsInt();
    bool corrected = false;
    int64_t number = 0;
    if (!ParseInteger(entry, number)) {
        if (!report)
            return false;
        message = Message(IntInvalidMessage, target, low, high);
        // The default goes through the limits below too, so one outside them is moved to the
        // nearer limit.
        number = target.defaultValue.AsInt();
        corrected = true;
    }
    // Limiting in 64 bits makes 3000000000 end at high instead of wrapping when it is cut to 32
    // bits. With limits 0 and 255, 300 becomes 255.
    const int64_t limited = std::min<int64_t>(std::max<int64_t>(number, low), high);
    if (limited != number) {
        if (!report)
            return false;
        message = Message(IntRangeMessage, target, low, high);
        corrected = true;
    }
    if (limited != target.value.AsInt()) {
        // Only the real parameter opens an edit; Validate and OnTextChanged pass a copy, whose
        // change must stay unannounced.
        if (&target == param)
            BeginEdit();
        target.value.SetInt(int32_t(limited));
    }
    // The field is rewritten even when target is a copy. That is how Validate leaves the corrected
    // number where TransferFromWindow reads it next.
    if (corrected)
        SetControlText(FormatInteger(limited));
    return true;
}

// An entry that only repeats the shown rounding of the value keeps the exact value.
bool ParamValidator::ApplyFloatEntry(Param& target, const wxString& entry, wxString& message, bool report) {
    const double low = target.min.AsFloat();
    const double high = target.max.AsFloat();
    bool corrected = false;
    double number = 0.0;
    if (!ParseNumber(entry, number)) {
        if (!report)
            return false;
        message = Message(FloatInvalidMessage, target, low, high);
        number = target.defaultValue.AsFloat();
        corrected = true;
    }
    // A parsed NaN becomes low, since std::max returns its first argument when the comparison
    // fails; the next test then treats it as out of range.
    const double limited = std::min(high, std::max(low, number));
    if (limited != number || std::isnan(number)) {
        if (!report)
            return false;
        message = Message(FloatRangeMessage, target, low, high);
        corrected = true;
    }
    const double current = target.value.AsFloat();
    double shown = 0.0;
    // A value of 0.126 is shown as 0.13. Entering 0.13 or 0.126 therefore keeps 0.126, while 0.12
    // is stored.
    if (ParseNumber(FormatNumber(current), shown) && !NearlyEqual(shown, limited) && !NearlyEqual(current, limited)) {
        if (&target == param)
            BeginEdit();
        target.value.SetFloat(limited);
    }
    // The text is taken from target and not from limited, because the test above may have kept the
    // exact value.
    if (corrected)
        SetControlText(FormatNumber(target.value.AsFloat()));
    return true;
}

void ParamValidator::ApplySliderPosition(int position, wxEventType type, bool final) {
    if (param->kind == ParamType::Float) {
        // The position counts steps: 37 with a step of 0.1 is 3.7. Slider limits of 0.005 and 1
        // give a step of 0.01 and a lowest position of 0, which the limiting raises to 0.005.
        const double stepped = position * sliderStep;
        const double number = std::min(std::max(stepped, param->sliderMin.AsFloat()), param->sliderMax.AsFloat());
        // This sets off OnTextChanged while param is still old; that handler works on a copy, so
        // the value changes only below, after the edit has begun.
        SetControlText(FormatNumber(number));
        if (!NearlyEqual(number, param->value.AsFloat())) {
            BeginEdit();
            param->value.SetFloat(number);
        }
    } else if (param->kind == ParamType::Int || param->kind == ParamType::Int2) {
        SetControlText(FormatInteger(position));
        if (position != param->value.AsInt()) {
            BeginEdit();
            param->value.SetInt(position);
        }
    }
    // Also reached when the value did not change: a closing type must still end an edit that an
    // earlier position opened.
    EndEdit(type, final);
}

// ---- Validation ----

bool ParamValidator::Validate(wxWindow* parent) {
    // Both returns answer true: a bad number is corrected rather than refused, so it does not keep
    // a dialog from closing.
    if (IsControlDisabled() || !IsNumericEntry())
        return true;
    // The trial runs on a copy, so param still holds the old value when TransferFromWindow begins
    // the edit.
    Param copy = *param;
    wxString message;
    ApplyEntry(copy, ControlText(), message, true);
    // The field already holds the corrected text here, so a loss of focus caused by the message
    // box commits that text and not the rejected one.
    if (!message.empty())
        showMessage(message, _("Input error"), wxOK | wxICON_EXCLAMATION, parent);
    return true;
}

// ---- To the control ----

bool ParamValidator::TransferToWindow() {
    // Showing the stored value drops an open edit without a closing event; the next change begins
    // a new one.
    editSent = false;
    switch (param->kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        return TransferIntToWindow();
    case ParamType::Float:
        return TransferFloatToWindow();
    case ParamType::Bool:
        return TransferBoolToWindow();
    case ParamType::String:
    case ParamType::String2:
        return TransferStringToWindow();
    case ParamType::Color:
        return TransferColorToWindow();
    default:
        return false;
    }
}

// An index that names no item leaves the control's selection as it is.
bool ParamValidator::TransferIntToWindow() {
    const int32_t value = param->value.AsInt();
    if (wxBookCtrlBase* book = BookControl()) {
        // ChangeSelection sends no page events, unlike SetSelection, so showing a value does not
        // look like a choice by the user.
        if (value >= 0 && size_t(value) < book->GetPageCount())
            book->ChangeSelection(size_t(value));
        return true;
    }
    if (wxListCtrl* list = ListControl()) {
        if (value >= 0 && value < list->GetItemCount())
            list->SetItemState(value, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        return true;
    }
    if (TextControl()) {  // shown with SetValue, so a paired slider follows the text
        intValue = value;
        SetControlText(FormatInteger(value));
        return true;
    }
    auto* items = dynamic_cast<wxItemContainerImmutable*>(GetWindow());
    if (items && (value < 0 || unsigned(value) >= items->GetCount()))
        return true;
    // The base shows what m_pInt points at, which is this buffer and not param.
    intValue = value;
    return wxGenericValidator::TransferToWindow();
}

// A field that holds the value typed with other decimals than two is left as typed.
bool ParamValidator::TransferFloatToWindow() {
    const double value = param->value.AsFloat();
    const wxString shown = FormatNumber(value);
    double shownNumber = 0.0;
    double typedNumber = 0.0;
    // For 0.126 both "0.13" and "0.126" stay as they are. An empty or unreadable field fails to
    // parse and is rewritten.
    const bool same = ParseNumber(shown, shownNumber) && ParseNumber(ControlText(), typedNumber) &&
                      (NearlyEqual(typedNumber, shownNumber) || NearlyEqual(typedNumber, value));
    if (!same)
        SetControlText(shown);
    return true;
}

bool ParamValidator::TransferBoolToWindow() {
    boolValue_ = param->value.AsBool();
    return wxGenericValidator::TransferToWindow();
}

// A page or item that has the value as its label is selected; without one the selection stays.
bool ParamValidator::TransferStringToWindow() {
    const wxString value = FromText(param->value.text);
    if (wxBookCtrlBase* book = BookControl()) {
        // The first of several equal labels wins.
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            if (book->GetPageText(page) == value) {
                book->ChangeSelection(page);
                break;
            }
        }
        return true;
    }
    if (wxListCtrl* list = ListControl()) {
        for (int item = 0; item < list->GetItemCount(); ++item) {
            if (list->GetItemText(item, 0) == value) {
                list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                break;
            }
        }
        return true;
    }
    text = value;
    return wxGenericValidator::TransferToWindow();
}

bool ParamValidator::TransferColorToWindow() {
    auto* button = dynamic_cast<ColorButton*>(GetWindow());
    if (!button)
        return false;
    const Color color = param->value.AsColor();
    button->red = color.red;
    button->green = color.green;
    button->blue = color.blue;
    button->Update();
    return true;
}

// ---- From the control ----

bool ParamValidator::TransferFromWindow() {
    // A disabled control counts as transferred: param keeps its value and no event is sent.
    if (IsControlDisabled())
        return true;
    bool result = false;
    switch (param->kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        result = TransferIntFromWindow();
        break;
    case ParamType::Float:
        result = TransferFloatFromWindow();
        break;
    case ParamType::Bool:
        result = TransferBoolFromWindow();
        break;
    case ParamType::String:
    case ParamType::String2:
        result = TransferStringFromWindow();
        break;
    case ParamType::Color:
        result = TransferColorFromWindow();
        break;
    default:
        break;
    }
    // Closes the edit if one of the transfers above began it, or if one was still open from a
    // slider.
    EndEdit(ParamEditEnd, false);
    return result;
}

bool ParamValidator::TransferIntFromWindow() {
    std::optional<int> selected;
    if (wxBookCtrlBase* book = BookControl())
        selected = book->GetSelection();
    else if (wxListCtrl* list = ListControl())
        selected = int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    // Without a selection both controls answer -1, which is stored like any index;
    // TransferIntToWindow later leaves the selection alone for it.
    if (selected) {
        if (*selected != param->value.AsInt()) {
            BeginEdit();
            param->value.SetInt(*selected);
        }
        return true;
    }
    if (TextControl()) {
        // Required by ApplyEntry but not filled: without report a bad entry returns false and
        // leaves both param and the field untouched.
        wxString message;
        return ApplyEntry(*param, ControlText(), message, false);
    }
    // The base writes into intValue and not into param, so the change can be detected and
    // announced before it is stored.
    const bool transferred = wxGenericValidator::TransferFromWindow();
    if (transferred && intValue != param->value.AsInt()) {
        BeginEdit();
        param->value.SetInt(intValue);
    }
    return transferred;
}

bool ParamValidator::TransferFloatFromWindow() {
    wxString message;
    return ApplyEntry(*param, ControlText(), message, false);
}

// The undo record must see the old state, so the edit begins before the new one is stored.
bool ParamValidator::TransferBoolFromWindow() {
    boolValue_ = param->value.AsBool();
    const bool transferred = wxGenericValidator::TransferFromWindow();
    if (transferred && boolValue_ != param->value.AsBool()) {
        BeginEdit();
        param->value.SetBool(boolValue_);
    }
    return transferred;
}

// Compared as shown, so a value whose bytes are not UTF-8 survives a field left untouched.
bool ParamValidator::TransferStringFromWindow() {
    wxString chosen;
    bool transferred = true;
    if (wxBookCtrlBase* book = BookControl()) {
        const int page = book->GetSelection();
        // No selected page reads as the empty string, which then replaces a value that is not
        // empty.
        chosen = page == wxNOT_FOUND ? wxString() : book->GetPageText(size_t(page));
    } else if (wxListCtrl* list = ListControl()) {
        const long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        chosen = item < 0 ? wxString() : list->GetItemText(item, 0);
    } else {
        transferred = wxGenericValidator::TransferFromWindow();
        if (!transferred)
            return false;
        chosen = text;
    }
    if (chosen != FromText(param->value.text)) {
        BeginEdit();
        param->value.text = ToText(chosen);
    }
    return transferred;
}

// A NaN component counts as a change.
bool ParamValidator::TransferColorFromWindow() {
    auto* button = dynamic_cast<ColorButton*>(GetWindow());
    if (!button)
        return false;
    const Color current = param->value.AsColor();
    const Color chosen{button->red, button->green, button->blue};
    if (!(chosen.red == current.red && chosen.green == current.green && chosen.blue == current.blue)) {
        BeginEdit();
        param->value.SetColor(chosen);
    }
    return true;
}

// ---- Events of the control ----

void ParamValidator::OnChar(wxKeyEvent& event) {
    // Choice is left out, so a Choice in a text field accepts any key and is judged by ApplyEntry
    // alone.
    const bool numeric =
        param->kind == ParamType::Int || param->kind == ParamType::Int2 || param->kind == ParamType::Float;
    if (numeric && GetWindow() && IsRefusedKey(event.GetKeyCode(), param->kind == ParamType::Float)) {
        if (!wxValidator::IsSilent())
            wxBell();
        // Returning without Skip swallows the key, so the character never reaches the field.
        return;
    }
    event.Skip();
}

// Typing moves only the slider; the parameter waits for the commit.
void ParamValidator::OnTextChanged(wxCommandEvent& event) {
    event.Skip();
    if (!slider || !slider->GetWindow())
        return;
    Param copy = *param;
    wxString message;
    // A half-typed "-" does not parse and a number beyond the limits is refused; in both cases the
    // slider stays where it is.
    if (!ApplyEntry(copy, ControlText(), message, false))
        return;
    auto* sliderControl = dynamic_cast<wxSlider*>(slider->GetWindow());
    if (!sliderControl)
        return;
    // The reverse of ApplySliderPosition: 3.7 with a step of 0.1 goes to position 37.
    if (copy.kind == ParamType::Float)
        sliderControl->SetValue(SliderSteps(copy.value.AsFloat(), sliderStep));
    else if (copy.kind == ParamType::Int || copy.kind == ParamType::Int2)
        sliderControl->SetValue(copy.value.AsInt());
}

void ParamValidator::OnTextEntered(wxCommandEvent& event) {
    event.Skip();
    CommitText();
}

void ParamValidator::OnFocusLost(wxFocusEvent& event) {
    // The toolkit's own focus handling needs this event as well, so it is passed on.
    event.Skip();
    CommitText();
}

// Return, Tab or a click elsewhere: a bad entry is corrected with a message, then stored. A
// field that loses the focus because its dialog is going away commits nothing.
void ParamValidator::CommitText() {
    wxTextCtrl* field = TextControl();
    if (field && !field->IsBeingDeleted() && Validate(field->GetParent())) {
        TransferFromWindow();
        // TransferFromWindow returns before its own EndEdit when the control is disabled; this
        // call ends an edit left open in that case and is silent otherwise.
        EndEdit(ParamEditEnd, false);
    }
}

// Typing replaces the number.
void ParamValidator::OnFocusGained(wxFocusEvent& event) {
    event.Skip();
    // The pair -1, -1 selects the whole text. String fields are excluded, so entering one does not
    // put its text at risk of being typed over.
    if (wxTextCtrl* field = TextControl(); field && !IsStringLike())
        field->SetSelection(-1, -1);
}

}  // namespace OV::Host::Param
