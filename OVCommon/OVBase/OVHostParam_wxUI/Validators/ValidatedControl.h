#pragma once

#include "OVHostParam/BoundControl.h"

#include <wx/validate.h>
#include <wx/window.h>

namespace OV::Host::Param {

// A control bound through its validator, as the viewer sees its zoom field: the viewer's
// "show the new value" becomes the validator's transfer to the control.
class ValidatedControl : public BoundControl {
public:
    explicit ValidatedControl(wxWindow& control) : control_(control) {}

    void TransferToWindow() override {
        if (wxValidator* validator = control_.GetValidator())
            validator->TransferToWindow();
    }

private:
    wxWindow& control_;
};

}  // namespace OV::Host::Param
