#pragma once

#include <cstdint>

namespace ZindleCanvas {

// An opaque colour in bytes, as the bubble's settings give it.
struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace ZindleCanvas
