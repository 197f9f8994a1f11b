#pragma once

namespace OV::Host::Param {

// A point value in image pixels at drawing scale 1.
struct Point {
    double horizontal = 0.0;
    double vertical = 0.0;

    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace OV::Host::Param
