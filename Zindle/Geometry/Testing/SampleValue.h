#pragma once

// One sample of depth 8, 16 or 32 (float) read or written as a double, for tests.

#include <cstdint>
#include <cstring>

namespace Zindle::Testing {

inline double ReadSample(const uint8_t* at, int32_t depth) {
    if (depth == 8)
        return *at;
    if (depth == 16) {
        uint16_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void WriteSample(uint8_t* at, int32_t depth, double value) {
    if (depth == 8) {
        *at = uint8_t(value);
    } else if (depth == 16) {
        const uint16_t sample = uint16_t(value);
        std::memcpy(at, &sample, sizeof sample);
    } else {
        const float sample = float(value);
        std::memcpy(at, &sample, sizeof sample);
    }
}

}  // namespace Zindle::Testing
