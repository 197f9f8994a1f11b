#pragma once

#include "Zindle/Geometry/TruncToInt32.h"

#include <cstdint>

namespace Zindle {

// A colour component 0.0 to 1.0 as a byte: the low 8 bits of trunc(c × 255).
inline uint8_t ColorByte(double component) { return uint8_t(uint32_t(TruncToInt32(component * 255.0)) & 0xFFu); }

}  // namespace Zindle
