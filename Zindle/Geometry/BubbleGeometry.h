#pragma once

#include "Zindle/Settings/BubbleSettings.h"

#include <array>
#include <cstdint>

namespace Zindle {

// The bubble's derived geometry in image coordinates, computed from its settings, the filter
// rectangle and the drawing scale. Truncated quantities are signed 32-bit (saturated); sums and
// differences of them are 64-bit, so no value of the settings makes them overflow.
class BubbleGeometry {
public:
    // The filter rectangle: its size and its top-left corner in image coordinates.
    struct Area {
        int64_t width = 0;
        int64_t height = 0;
        int32_t left = 0;
        int32_t top = 0;

        friend bool operator==(const Area&, const Area&) = default;
    };

    // A pen of the bubble: drawn with width when visible, else the transparent pen.
    struct Pen {
        bool visible = false;
        int32_t width = 0;
    };

    struct PointD {
        double x = 0.0;
        double y = 0.0;
    };

    // The text box: its size and its top-left corner.
    struct TextBox {
        int64_t left = 0;
        int64_t top = 0;
        int64_t width = 0;
        int64_t height = 0;

        int64_t Bottom() const { return top + height; }
    };

    BubbleGeometry(const BubbleSettings& settings, const Area& area, double scale);

    // The text's point size: trunc(scale × size), or 1 where that is 0; sizes the toolkit cannot
    // represent (below 1 or beyond its largest) are held at its ends.
    static int32_t PointSize(double size, double scale);

    // Direction of the tip from the centre, 0 to 90 degrees (NaN when the tip is the centre).
    double PointerAngle() const;
    // Whether the pointer's base runs horizontally through the centre (the tip lies more above
    // or below the centre than beside it).
    bool HasHorizontalBase() const;
    // Half the pointer's base: the indicator width, limited to the body's size.
    int64_t HalfBase() const;
    // The pointer's base end, tip and other base end, shifted by -(originX, originY).
    std::array<PointD, 3> Pointer(int64_t originX, int64_t originY) const;
    // The text box around the centre: a rectangle less inset on each side, the box inscribed in
    // an ellipse whose half-axes are inset shorter.
    TextBox Text(int64_t inset) const;

    int32_t shape;
    int32_t width;   // W: at least 1 when the truncated width is 0
    int32_t height;  // H
    int32_t left;
    int32_t top;
    int64_t centreX;
    int64_t centreY;
    int32_t tipX;
    int32_t tipY;
    int32_t indicatorWidth;
    Pen edgePen;  // twice the edge thickness: half of it is covered by the body's second pass
    Pen pointerPen;
};

}  // namespace Zindle
