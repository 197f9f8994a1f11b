#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Zindle {

// A double truncated toward zero to a signed 32-bit integer. Values beyond the range saturate
// to its ends and NaN gives 0, so settings that arrive unclamped (NaN, infinities, 1e300) still
// give defined geometry.
inline int32_t TruncToInt32(double value) {
    constexpr double below = double(std::numeric_limits<int32_t>::min()) - 1.0;
    constexpr double above = double(std::numeric_limits<int32_t>::max()) + 1.0;
    if (std::isnan(value))
        return 0;
    if (value <= below)
        return std::numeric_limits<int32_t>::min();
    if (value >= above)
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

}  // namespace Zindle
