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
        Fit,
        SmallestText,
        TextInset,
        LinesFollowShape,
        Alignment,
        LineSpacing,
        LineBreaking,
        TextOutlineWidth,
        TextOutlineColor,
        Count
    };

    // Values of the Shape entry.
    enum ShapeValue : int32_t { Ellipse = 0, Rectangle = 1 };
    // Values of the Fit entry: how the text and the body are made to fit each other.
    enum FitValue : int32_t { FitNone = 0, ShrinkText = 1, GrowBalloon = 2, GrowThenShrink = 3 };
    // Values of the Alignment entry.
    enum AlignmentValue : int32_t { AlignCentre = 0, AlignLeft = 1, AlignRight = 2, AlignJustified = 3 };
    // Values of the Line Breaking entry: greedy fills each line in turn, balanced makes the
    // lines of a paragraph as even as the same number of lines allows.
    enum LineBreakingValue : int32_t { BreakGreedy = 0, BreakBalanced = 1 };
    // The Text Inset that keeps the text box of the shape (a rectangle inset by a letter's
    // width, the box inscribed in an ellipse).
    static constexpr double kAutomaticInset = -1.0;

    // Appends the entries, in index order, to a set without entries.
    static void Define(OV::Host::Param::Parameters& set);
};

}  // namespace Zindle
