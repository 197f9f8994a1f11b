#pragma once

namespace OV::Host::Param {

// A colour value: red, green and blue, each 0.0 to 1.0.
struct Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace OV::Host::Param
