#pragma once

#include <wx/valgen.h>

#include <cstdint>
#include <functional>

class wxBookCtrlBase;
class wxListCtrl;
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

    ParamValidator(Param* param, uint64_t index);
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

    SliderValidator* slider = nullptr;
    Param* param;
    uint64_t index;
    int32_t intValue = 0;
    wxString text;
    double sliderStep = 1.0;
    bool editSent = false;

private:
    // What the generic base class moves, by the parameter's kind.
    void PointBaseAtValue();
    bool IsIntLike() const;
    bool IsStringLike() const;
    bool IsNumericEntry() const;
    wxTextCtrl* TextControl() const;
    wxBookCtrlBase* BookControl() const;
    wxListCtrl* ListControl() const;
    wxString ControlText() const;
    void SetControlText(const wxString& shown);
    bool IsControlDisabled() const;

    bool ApplyIntEntry(Param& target, const wxString& entry, wxString& message, bool report);
    bool ApplyFloatEntry(Param& target, const wxString& entry, wxString& message, bool report);
    bool TransferIntToWindow();
    bool TransferFloatToWindow();
    bool TransferBoolToWindow();
    bool TransferStringToWindow();
    bool TransferColorToWindow();
    bool TransferIntFromWindow();
    bool TransferFloatFromWindow();
    bool TransferBoolFromWindow();
    bool TransferStringFromWindow();
    bool TransferColorFromWindow();

    void OnChar(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnTextEntered(wxCommandEvent& event);
    void OnFocusLost(wxFocusEvent& event);
    void CommitText();
    void OnFocusGained(wxFocusEvent& event);

    // The state the base class moves for a Bool, so that it never aliases the value's bytes.
    bool boolValue_ = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace OV::Host::Param
