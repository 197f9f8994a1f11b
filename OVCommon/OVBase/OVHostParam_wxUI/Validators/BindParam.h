#pragma once

#include <cstdint>

class wxSlider;
class wxWindow;

namespace OV::Host::Param {

class Param;

// Binds control to param (index is the identifier of its edit events) and, when given, the
// slider beside it: Return commits a text field, and the slider's range covers the parameter's
// slider range in steps.
void BindParam(Param* param, uint64_t index, wxWindow* control, wxSlider* slider = nullptr);

}  // namespace OV::Host::Param
