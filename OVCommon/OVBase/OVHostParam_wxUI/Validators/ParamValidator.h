#pragma once

#include <wx/valgen.h>

#include <cstdint>
#include <functional>

class wxTextCtrl;

namespace OV::Host::Param {

class Param;
class SliderValidator;

// Ties a control (text field, choice, check box or toggle, colour button, book or list control)
// to one Param: shows the value, takes the control's value back, filters keystrokes in numeric
// fields, corrects typed numbers against the limits with a message, and frames every change
// with ParamEditBegin and ParamEditEnd so that the dialog records undo and renders again.
class ParamValidator : public wxGenericValidator {
public:
    // Shows the "Input error" message; tests replace it to answer without a modal box.
    using MessageBox =
        std::function<int(const wxString& message, const wxString& caption, long style, wxWindow* parent)>;
    static MessageBox showMessage;

    ParamValidator(Param* shown, uint64_t shownIndex);
    ParamValidator(const ParamValidator& other);
    ParamValidator& operator=(const ParamValidator&) = delete;
    ~ParamValidator() override;

    wxObject* Clone() const override;
    // Corrects a bad number in the field and explains it; never refuses.
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    // Parses text as the parameter's number, limits it to min..max and stores it in param (the
    // validator's own or a copy). With report false a bad entry changes nothing and answers
    // false; with report true it is replaced by the default or the nearest limit, message says
    // why and the field shows the replacement.
    bool ApplyEntry(Param& target, const wxString& entry, wxString& message, bool report);
    // Stores a slider position (in steps) and shows it in the field.
    void ApplySliderPosition(int position, wxEventType type, bool final);
    void BeginEdit();
    void EndEdit(wxEventType type, bool final);

    // The value of one slider step: for a Float the largest of 1, 0.1, 0.01, ... whose hundred
    // steps do not pass its slider maximum; 1 for every other kind.
    double SliderStep() const { return sliderStep_; }

    // The validator of the slider beside the control (not owned): BindParam pairs the two, and
    // each forgets the other when it is destroyed.
    SliderValidator* slider = nullptr;

private:
    // One kind of value moved to and from one type of control, looked up by both
    // (ParamValidator.cpp).
    struct Transfer;

    // What the generic base class moves, by the parameter's kind.
    void PointBaseAtValue();
    bool IsNumericEntry() const;
    wxTextCtrl* TextControl() const;
    wxString ControlText() const;
    void SetControlText(const wxString& shown);
    bool IsControlDisabled() const;

    bool ApplyIntEntry(Param& target, const wxString& entry, wxString& message, bool report);
    bool ApplyFloatEntry(Param& target, const wxString& entry, wxString& message, bool report);

    void OnChar(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnTextEntered(wxCommandEvent& event);
    void OnFocusLost(wxFocusEvent& event);
    void CommitText();
    void OnFocusGained(wxFocusEvent& event);

    Param* param_;  // not owned
    // The identifier of the edit events: the parameter's index in its set.
    uint64_t index_;
    // What the generic base class moves for an Int, Int2 or Choice, a String or String2, and a
    // Bool (never the value's own bytes).
    int32_t intValue_ = 0;
    wxString text_;
    bool boolValue_ = false;
    double sliderStep_ = 1.0;
    // ParamEditBegin was sent and its ParamEditEnd is still due.
    bool editSent_ = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace OV::Host::Param
