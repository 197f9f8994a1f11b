#pragma once

#include "OVParam/Parameters.h"

class wxWindow;

namespace Zindle {

// The tooltips of the bubble dialog's controls: what each one sets, the range of a number, and
// its keys or mouse actions, through the toolkit's translation lookup.
class ControlTips {
public:
    // Gives every control of the dialog its tooltip; the numbers' ranges are those of set.
    static void Apply(wxWindow& dialog, const OV::Host::Param::Parameters& set);
};

}  // namespace Zindle
