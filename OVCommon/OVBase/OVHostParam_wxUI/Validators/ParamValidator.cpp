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

// The five kinds of value a control shows; None for the kinds no control shows.
enum class ValueKind { Int, Float, Bool, String, Color, None };

// The five types of control a value is shown in; a transfer for Any serves every type that
// has none of its own.
enum class ControlType { Book, List, Text, ColorButton, Other, Any };

ValueKind KindOf(ParamType type) {
    switch (type) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        return ValueKind::Int;
    case ParamType::Float:
        return ValueKind::Float;
    case ParamType::Bool:
        return ValueKind::Bool;
    case ParamType::String:
    case ParamType::String2:
        return ValueKind::String;
    case ParamType::Color:
        return ValueKind::Color;
    default:
        return ValueKind::None;
    }
}

// Books are the choice book and the notebook; Other is every control the generic base class
// knows (choices, check boxes, toggles, sliders) and no control at all.
ControlType TypeOf(wxWindow* control) {
    if (dynamic_cast<wxChoicebook*>(control) || dynamic_cast<wxNotebook*>(control))
        return ControlType::Book;
    if (dynamic_cast<wxListCtrl*>(control))
        return ControlType::List;
    if (dynamic_cast<wxTextCtrl*>(control))
        return ControlType::Text;
    if (dynamic_cast<ColorButton*>(control))
        return ControlType::ColorButton;
    return ControlType::Other;
}

// The first selected item of a list, -1 when none.
long SelectedItem(const wxListCtrl& list) { return list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

}  // namespace

// One kind of value moved to and from one type of control. Each transfer returns what the
// dialog's transfer returns: false only when the control cannot show or give the value.
struct ParamValidator::Transfer {
    using Move = bool (*)(ParamValidator& validator);

    ValueKind kind;
    ControlType control;
    Move toWindow;
    Move fromWindow;

    // The transfer for the kind and the control's type, or for the kind and Any; none for a
    // kind no control shows or a colour without its button.
    static const Transfer* Find(ValueKind kind, ControlType control);

    template <class Control>
    static Control& ControlOf(ParamValidator& v) {
        return *static_cast<Control*>(v.GetWindow());
    }

    // The value becomes chosen, an edit of its own when it differs.
    static void StoreInt(ParamValidator& v, int32_t chosen) {
        if (chosen != v.param_->value.AsInt()) {
            v.BeginEdit();
            v.param_->value.SetInt(chosen);
        }
    }

    // Compared as shown, so a value whose bytes are not UTF-8 survives a control left untouched.
    static void StoreString(ParamValidator& v, const wxString& chosen) {
        if (chosen != FromText(v.param_->value.text)) {
            v.BeginEdit();
            v.param_->value.text = ToText(chosen);
        }
    }

    // An index that names no page or item leaves the selection as it is.
    static bool IntToBook(ParamValidator& v) {
        auto& book = ControlOf<wxBookCtrlBase>(v);
        const int32_t value = v.param_->value.AsInt();
        if (value >= 0 && size_t(value) < book.GetPageCount())
            book.ChangeSelection(size_t(value));
        return true;
    }

    static bool IntFromBook(ParamValidator& v) {
        StoreInt(v, ControlOf<wxBookCtrlBase>(v).GetSelection());
        return true;
    }

    static bool IntToList(ParamValidator& v) {
        auto& list = ControlOf<wxListCtrl>(v);
        const int32_t value = v.param_->value.AsInt();
        if (value >= 0 && value < list.GetItemCount())
            list.SetItemState(value, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        return true;
    }

    static bool IntFromList(ParamValidator& v) {
        StoreInt(v, int(SelectedItem(ControlOf<wxListCtrl>(v))));
        return true;
    }

    // Shown with SetValue, so a paired slider follows the text.
    static bool IntToText(ParamValidator& v) {
        v.intValue_ = v.param_->value.AsInt();
        v.SetControlText(FormatInteger(v.intValue_));
        return true;
    }

    static bool IntToGeneric(ParamValidator& v) {
        const int32_t value = v.param_->value.AsInt();
        auto* items = dynamic_cast<wxItemContainerImmutable*>(v.GetWindow());
        if (items && (value < 0 || unsigned(value) >= items->GetCount()))
            return true;
        v.intValue_ = value;
        return v.wxGenericValidator::TransferToWindow();
    }

    static bool IntFromGeneric(ParamValidator& v) {
        const bool transferred = v.wxGenericValidator::TransferFromWindow();
        if (transferred)
            StoreInt(v, v.intValue_);
        return transferred;
    }

    // A field that holds the value typed with other decimals than two is left as typed.
    static bool FloatToText(ParamValidator& v) {
        const double value = v.param_->value.AsFloat();
        const wxString shown = FormatNumber(value);
        double shownNumber = 0.0;
        double typedNumber = 0.0;
        const bool same = ParseNumber(shown, shownNumber) && ParseNumber(v.ControlText(), typedNumber) &&
                          (NearlyEqual(typedNumber, shownNumber) || NearlyEqual(typedNumber, value));
        if (!same)
            v.SetControlText(shown);
        return true;
    }

    // A typed Int or Float: a bad entry changes nothing.
    static bool NumberFromText(ParamValidator& v) {
        wxString message;
        return v.ApplyEntry(*v.param_, v.ControlText(), message, false);
    }

    static bool BoolToGeneric(ParamValidator& v) {
        v.boolValue_ = v.param_->value.AsBool();
        return v.wxGenericValidator::TransferToWindow();
    }

    // The undo record must see the old state, so the edit begins before the new one is stored.
    static bool BoolFromGeneric(ParamValidator& v) {
        v.boolValue_ = v.param_->value.AsBool();
        const bool transferred = v.wxGenericValidator::TransferFromWindow();
        if (transferred && v.boolValue_ != v.param_->value.AsBool()) {
            v.BeginEdit();
            v.param_->value.SetBool(v.boolValue_);
        }
        return transferred;
    }

    // A page or item that has the value as its label is selected; without one the selection stays.
    static bool StringToBook(ParamValidator& v) {
        auto& book = ControlOf<wxBookCtrlBase>(v);
        const wxString value = FromText(v.param_->value.text);
        for (size_t page = 0; page < book.GetPageCount(); ++page) {
            if (book.GetPageText(page) == value) {
                book.ChangeSelection(page);
                break;
            }
        }
        return true;
    }

    static bool StringFromBook(ParamValidator& v) {
        const auto& book = ControlOf<wxBookCtrlBase>(v);
        const int page = book.GetSelection();
        StoreString(v, page == wxNOT_FOUND ? wxString() : book.GetPageText(size_t(page)));
        return true;
    }

    static bool StringToList(ParamValidator& v) {
        auto& list = ControlOf<wxListCtrl>(v);
        const wxString value = FromText(v.param_->value.text);
        for (int item = 0; item < list.GetItemCount(); ++item) {
            if (list.GetItemText(item, 0) == value) {
                list.SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                break;
            }
        }
        return true;
    }

    static bool StringFromList(ParamValidator& v) {
        const auto& list = ControlOf<wxListCtrl>(v);
        const long item = SelectedItem(list);
        StoreString(v, item < 0 ? wxString() : list.GetItemText(item, 0));
        return true;
    }

    static bool StringToGeneric(ParamValidator& v) {
        v.text_ = FromText(v.param_->value.text);
        return v.wxGenericValidator::TransferToWindow();
    }

    static bool StringFromGeneric(ParamValidator& v) {
        if (!v.wxGenericValidator::TransferFromWindow())
            return false;
        StoreString(v, v.text_);
        return true;
    }

    static bool ColorToButton(ParamValidator& v) {
        auto& button = ControlOf<ColorButton>(v);
        const Color color = v.param_->value.AsColor();
        button.red = color.red;
        button.green = color.green;
        button.blue = color.blue;
        button.Update();
        return true;
    }

    // A NaN component counts as a change.
    static bool ColorFromButton(ParamValidator& v) {
        const auto& button = ControlOf<ColorButton>(v);
        const Color current = v.param_->value.AsColor();
        const Color chosen{button.red, button.green, button.blue};
        if (!(chosen.red == current.red && chosen.green == current.green && chosen.blue == current.blue)) {
            v.BeginEdit();
            v.param_->value.SetColor(chosen);
        }
        return true;
    }

    static const Transfer table[];
};

ParamValidator::ParamValidator(Param* shown, uint64_t shownIndex)
    : wxGenericValidator(static_cast<int*>(nullptr)), param_(shown), index_(shownIndex) {
    PointBaseAtValue();
    if (param_->kind == ParamType::Float)
        sliderStep_ = FloatSliderStep(*param_);
}

ParamValidator::ParamValidator(const ParamValidator& other)
    : wxGenericValidator(other),
      slider(other.slider),
      param_(other.param_),
      index_(other.index_),
      sliderStep_(other.sliderStep_) {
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

void ParamValidator::PointBaseAtValue() {
    m_pInt = nullptr;
    m_pBool = nullptr;
    m_pString = nullptr;
    switch (KindOf(param_->kind)) {
    case ValueKind::Int:
        intValue_ = param_->value.AsInt();
        m_pInt = &intValue_;
        break;
    case ValueKind::Bool:
        boolValue_ = param_->value.AsBool();
        m_pBool = &boolValue_;
        break;
    case ValueKind::String:
        text_ = FromText(param_->value.text);
        m_pString = &text_;
        break;
    default:
        break;
    }
}

// Typed numbers: a Float in its field, an Int or Choice bound to a text field.
bool ParamValidator::IsNumericEntry() const {
    const ValueKind kind = KindOf(param_->kind);
    return TextControl() && (kind == ValueKind::Float || kind == ValueKind::Int);
}

wxTextCtrl* ParamValidator::TextControl() const {
    return TypeOf(GetWindow()) == ControlType::Text ? static_cast<wxTextCtrl*>(GetWindow()) : nullptr;
}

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

void ParamValidator::BeginEdit() {
    if (editSent_)
        return;
    editSent_ = true;
    SendParamEvent(GetWindow(), ParamEditBegin, int(index_), param_, 0);
}

void ParamValidator::EndEdit(wxEventType type, bool final) {
    if (!editSent_)
        return;
    if (type != ParamEditing)
        editSent_ = false;
    SendParamEvent(GetWindow(), type, int(index_), param_, final ? 1 : 0);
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
        number = target.defaultValue.AsInt();
        corrected = true;
    }
    const int64_t limited = std::min<int64_t>(std::max<int64_t>(number, low), high);
    if (limited != number) {
        if (!report)
            return false;
        message = Message(IntRangeMessage, target, low, high);
        corrected = true;
    }
    if (limited != target.value.AsInt()) {
        if (&target == param_)
            BeginEdit();
        target.value.SetInt(int32_t(limited));
    }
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
    const double limited = std::min(high, std::max(low, number));
    if (limited != number || std::isnan(number)) {
        if (!report)
            return false;
        message = Message(FloatRangeMessage, target, low, high);
        corrected = true;
    }
    const double current = target.value.AsFloat();
    double shown = 0.0;
    if (ParseNumber(FormatNumber(current), shown) && !NearlyEqual(shown, limited) && !NearlyEqual(current, limited)) {
        if (&target == param_)
            BeginEdit();
        target.value.SetFloat(limited);
    }
    if (corrected)
        SetControlText(FormatNumber(target.value.AsFloat()));
    return true;
}

void ParamValidator::ApplySliderPosition(int position, wxEventType type, bool final) {
    if (param_->kind == ParamType::Float) {
        const double stepped = position * sliderStep_;
        const double number = std::min(std::max(stepped, param_->sliderMin.AsFloat()), param_->sliderMax.AsFloat());
        SetControlText(FormatNumber(number));
        if (!NearlyEqual(number, param_->value.AsFloat())) {
            BeginEdit();
            param_->value.SetFloat(number);
        }
    } else if (param_->kind == ParamType::Int || param_->kind == ParamType::Int2) {
        SetControlText(FormatInteger(position));
        if (position != param_->value.AsInt()) {
            BeginEdit();
            param_->value.SetInt(position);
        }
    }
    EndEdit(type, final);
}

// ---- Validation ----

bool ParamValidator::Validate(wxWindow* parent) {
    if (IsControlDisabled() || !IsNumericEntry())
        return true;
    Param copy = *param_;
    wxString message;
    ApplyEntry(copy, ControlText(), message, true);
    if (!message.empty())
        showMessage(message, _("Input error"), wxOK | wxICON_EXCLAMATION, parent);
    return true;
}

// ---- To and from the control ----

bool ParamValidator::TransferToWindow() {
    editSent_ = false;
    const Transfer* transfer = Transfer::Find(KindOf(param_->kind), TypeOf(GetWindow()));
    return transfer && transfer->toWindow(*this);
}

// Every transfer that got past the disabled test is framed by the edit events it caused.
bool ParamValidator::TransferFromWindow() {
    if (IsControlDisabled())
        return true;
    const Transfer* transfer = Transfer::Find(KindOf(param_->kind), TypeOf(GetWindow()));
    const bool result = transfer && transfer->fromWindow(*this);
    EndEdit(ParamEditEnd, false);
    return result;
}

// clang-format off
const ParamValidator::Transfer ParamValidator::Transfer::table[] = {
    {ValueKind::Int,    ControlType::Book,        &IntToBook,       &IntFromBook},
    {ValueKind::Int,    ControlType::List,        &IntToList,       &IntFromList},
    {ValueKind::Int,    ControlType::Text,        &IntToText,       &NumberFromText},
    {ValueKind::Int,    ControlType::Any,         &IntToGeneric,    &IntFromGeneric},
    {ValueKind::Float,  ControlType::Any,         &FloatToText,     &NumberFromText},
    {ValueKind::Bool,   ControlType::Any,         &BoolToGeneric,   &BoolFromGeneric},
    {ValueKind::String, ControlType::Book,        &StringToBook,    &StringFromBook},
    {ValueKind::String, ControlType::List,        &StringToList,    &StringFromList},
    {ValueKind::String, ControlType::Any,         &StringToGeneric, &StringFromGeneric},
    {ValueKind::Color,  ControlType::ColorButton, &ColorToButton,   &ColorFromButton},
};
// clang-format on

const ParamValidator::Transfer* ParamValidator::Transfer::Find(ValueKind kind, ControlType control) {
    const Transfer* forAny = nullptr;
    for (const Transfer& transfer : table) {
        if (transfer.kind != kind)
            continue;
        if (transfer.control == control)
            return &transfer;
        if (transfer.control == ControlType::Any)
            forAny = &transfer;
    }
    return forAny;
}

// ---- Events of the control ----

void ParamValidator::OnChar(wxKeyEvent& event) {
    const bool numeric =
        param_->kind == ParamType::Int || param_->kind == ParamType::Int2 || param_->kind == ParamType::Float;
    if (numeric && GetWindow() && IsRefusedKey(event.GetKeyCode(), param_->kind == ParamType::Float)) {
        if (!wxValidator::IsSilent())
            wxBell();
        return;
    }
    event.Skip();
}

// Typing moves only the slider; the parameter waits for the commit.
void ParamValidator::OnTextChanged(wxCommandEvent& event) {
    event.Skip();
    if (!slider || !slider->GetWindow())
        return;
    Param copy = *param_;
    wxString message;
    if (!ApplyEntry(copy, ControlText(), message, false))
        return;
    auto* sliderControl = dynamic_cast<wxSlider*>(slider->GetWindow());
    if (!sliderControl)
        return;
    if (copy.kind == ParamType::Float)
        sliderControl->SetValue(SliderSteps(copy.value.AsFloat(), sliderStep_));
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
    if (wxTextCtrl* field = TextControl(); field && KindOf(param_->kind) != ValueKind::String)
        field->SetSelection(-1, -1);
}

}  // namespace OV::Host::Param
