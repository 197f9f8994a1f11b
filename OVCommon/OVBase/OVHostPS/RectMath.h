#pragma once

#include "OVHostPS/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The rectangle arithmetic of the framework, which cannot overflow: sums are taken in 64 bits
// and every result is held at the limits of a signed 32-bit coordinate.
namespace OV::Host::PS::RectMath {

// The integer part of v, held to the 32-bit range; NaN gives 0.
inline int32_t Saturate(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(std::trunc(v));
}

inline int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The area both rectangles cover; empty when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
}

// Whether outer covers inner (an empty inner at a corner of outer included).
inline bool Contains(const Rect& outer, const Rect& inner) { return Intersect(outer, inner) == inner; }

// The rectangle with each side moved by (dx, dy).
inline Rect Move(const Rect& r, int64_t dx, int64_t dy) {
    return {Saturate(r.top + dy), Saturate(r.left + dx), Saturate(r.bottom + dy), Saturate(r.right + dx)};
}

// The rectangle grown by margin on all four sides.
inline Rect Grow(const Rect& r, int32_t margin) {
    return {Saturate(int64_t(r.top) - margin), Saturate(int64_t(r.left) - margin), Saturate(int64_t(r.bottom) + margin),
            Saturate(int64_t(r.right) + margin)};
}

// The rectangle with every coordinate multiplied by factor (truncated).
inline Rect Multiply(const Rect& r, double factor) {
    return {Saturate(r.top * factor), Saturate(r.left * factor), Saturate(r.bottom * factor),
            Saturate(r.right * factor)};
}

// The rectangle with every coordinate divided by divisor (truncated).
inline Rect Divide(const Rect& r, double divisor) {
    return {Saturate(r.top / divisor), Saturate(r.left / divisor), Saturate(r.bottom / divisor),
            Saturate(r.right / divisor)};
}

// The rectangle at (left, top) with the given width and height.
inline Rect FromOrigin(int64_t left, int64_t top, int64_t width, int64_t height) {
    return {Saturate(top), Saturate(left), Saturate(top + height), Saturate(left + width)};
}

// The rectangle made no wider and no higher than a 32-bit extent, so that its width, its
// height and its centre can be computed in 32 bits.
inline Rect Bounded(const Rect& r) {
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    Rect b = r;
    if (int64_t(b.right) - b.left > kLargest)
        b.right = int32_t(b.left + kLargest);
    if (int64_t(b.bottom) - b.top > kLargest)
        b.bottom = int32_t(b.top + kLargest);
    return b;
}

}  // namespace OV::Host::PS::RectMath
