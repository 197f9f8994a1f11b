#pragma once

#include "FilterAPI/FilterTypes.h"

namespace OV::Host::PS {

// A rectangle in document pixels: bottom and right exclusive; empty when bottom <= top or
// right <= left. Laid out as the host's 32-bit rectangle, so it converts both ways.
struct Rect : FilterRect32 {
    constexpr Rect() : FilterRect32{0, 0, 0, 0} {}
    constexpr Rect(int32_t topEdge, int32_t leftEdge, int32_t bottomEdge, int32_t rightEdge)
        : FilterRect32{topEdge, leftEdge, bottomEdge, rightEdge} {}
    constexpr Rect(const FilterRect32& r) : FilterRect32(r) {}  // NOLINT: implicit by design

    // Held at the largest 32-bit value when the extent is larger.
    constexpr int32_t Width() const { return Extent(left, right); }
    constexpr int32_t Height() const { return Extent(top, bottom); }
    constexpr bool IsEmpty() const { return bottom <= top || right <= left; }

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    }

private:
    static constexpr int32_t Extent(int32_t from, int32_t to) {
        const int64_t extent = int64_t(to) - from;
        return extent > INT32_MAX ? INT32_MAX : extent < INT32_MIN ? INT32_MIN : int32_t(extent);
    }
};

}  // namespace OV::Host::PS
