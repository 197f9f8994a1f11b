#include "OVHostParam_wxUI/Validators/BindParam.h"

#include "OVHostParam_wxUI/Validators/NumberText.h"
#include "OVHostParam_wxUI/Validators/ParamValidator.h"
#include "OVHostParam_wxUI/Validators/SliderValidator.h"
#include "OVParam/Param.h"

#include <wx/slider.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace OV::Host::Param {

namespace {

// A slider range whose ends are swapped would be refused by the toolkit: it collapses to its low end.
void SetSliderRange(wxSlider& slider, int32_t low, int32_t high) { slider.SetRange(low, std::max(low, high)); }

}  // namespace

void BindParam(Param* param, uint64_t index, wxWindow* control, wxSlider* slider) {
    if (dynamic_cast<wxTextCtrl*>(control))
        control->SetWindowStyle(control->GetWindowStyle() | wxTE_PROCESS_ENTER);
    control->SetValidator(ParamValidator(param, index));
    if (!slider)
        return;
    slider->SetValidator(SliderValidator());
    auto* fieldValidator = static_cast<ParamValidator*>(control->GetValidator());
    auto* sliderValidator = static_cast<SliderValidator*>(slider->GetValidator());
    fieldValidator->slider = sliderValidator;
    if (param->kind == ParamType::Float) {
        const double step = fieldValidator->SliderStep();
        SetSliderRange(*slider, SliderSteps(param->sliderMin.AsFloat(), step),
                       SliderSteps(param->sliderMax.AsFloat(), step));
    } else if (param->kind == ParamType::Int) {
        SetSliderRange(*slider, param->sliderMin.AsInt(), param->sliderMax.AsInt());
    }
    sliderValidator->paramValidator = fieldValidator;
}

}  // namespace OV::Host::Param
