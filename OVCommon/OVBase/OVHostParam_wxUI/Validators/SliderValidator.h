#pragma once

#include <wx/validate.h>

#include <cstdint>

class wxScrollEvent;

namespace OV::Host::Param {

class ParamValidator;

// Ties a slider to the ParamValidator of the text field beside it: the slider moves the value
// in steps and the field shows it. A drag sends ParamEditing while the thumb moves and one
// final ParamEditEnd at its release; a click in the track or an arrow key is an edit of its own.
class SliderValidator : public wxValidator {
public:
    SliderValidator() = default;
    // Copies the pairing and the last position; a copy is not tracking.
    SliderValidator(const SliderValidator& other);
    SliderValidator& operator=(const SliderValidator&) = delete;
    ~SliderValidator() override;

    wxObject* Clone() const override;
    // The field's validator does the checking and the transfers.
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

    ParamValidator* paramValidator = nullptr;
    int32_t lastPosition = 0;
    bool haveLast = false;
    bool tracking = false;

private:
    void OnScroll(wxScrollEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace OV::Host::Param
