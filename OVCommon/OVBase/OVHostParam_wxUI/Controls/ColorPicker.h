#pragma once

#include "FilterAPI/FilterTypes.h"
#include "OVParam/Color.h"

#include <cstdint>

namespace OV::Host::Param {

// The byte a colour component becomes: trunc(component × 255), its low 8 bits. A NaN or a
// component far outside 0..1 still gives a defined byte.
uint8_t ColorByte(double component);

// Runs the host's colour picker (the filter record's colour services) on color, through the
// current call's host lock. The picker gets the components as bytes; when it answers 0 the
// chosen bytes come back divided by 255 (a value a foreign host returns outside 0..255 is
// clamped to it). Any other answer leaves color unchanged; without colour services the answer
// is FILTER_ERR_HOST_CAPABILITY.
FilterResult PickColor(Color& color);

}  // namespace OV::Host::Param
