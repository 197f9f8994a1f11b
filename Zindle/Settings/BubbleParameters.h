#pragma once

#include "OVParam/Parameters.h"

#include <cstdint>

namespace Zindle {

// The bubble's settings: their definition and the index of each entry for the drawing code.
class BubbleParameters {
public:
    enum Index : uint64_t {
        Shape,
        Width,
        Height,
        IndicatorWidth,
        EdgeThickness,
        IndicatorThickness,
        FillColor,
        EdgeColor,
        Text,
        TextColor,
        XPosition,
        YPosition,
        XIndicator,
        YIndicator,
        BoundingBox,
        FontSize,
        FontFacename,
        FontFamily,
        FontStyle,
        FontWeight,
        FontUnderline,
        Count
    };

    // Values of the Shape entry.
    enum ShapeValue : int32_t { Ellipse = 0, Rectangle = 1 };

    // Appends the 21 entries, in index order, to a set without entries.
    static void Define(OV::Host::Param::Parameters& set);
};

}  // namespace Zindle
