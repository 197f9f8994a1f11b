#pragma once

#include "OVParam/Color.h"
#include "OVParam/Parameters.h"

#include <cstdint>
#include <string>

namespace Zindle {

// The bubble's settings read once from a parameter set: everything one render draws from.
// Geometry, bounds and drawing take this snapshot instead of reading the set entry by entry, and
// two snapshots compare equal when every value is the same, so a caller can tell whether a
// drawing made from one still holds for the other (a NaN value never compares equal, so a
// drawing made from it is never taken as still holding).
struct BubbleSettings {
    int32_t shape = 0;  // BubbleParameters::ShapeValue; other values arrive unclamped
    double width = 0.0;
    double height = 0.0;
    double indicatorWidth = 0.0;
    double edgeThickness = 0.0;
    double indicatorThickness = 0.0;
    OV::Host::Param::Color fillColor;
    OV::Host::Param::Color edgeColor;
    std::string text;  // UTF-8
    OV::Host::Param::Color textColor;
    double xPosition = 0.0;  // percentages of the filter rectangle
    double yPosition = 0.0;
    double xIndicator = 0.0;
    double yIndicator = 0.0;
    bool boundingBox = false;
    double fontSize = 0.0;
    std::string fontFacename;  // 8-bit, in the platform's multibyte encoding
    int32_t fontFamily = 0;
    int32_t fontStyle = 0;
    int32_t fontWeight = 0;
    bool fontUnderline = false;
    int32_t fit = 0;            // BubbleParameters::FitValue
    double smallestText = 0.0;  // percent of the font size
    double textInset = 0.0;     // pixels, or BubbleParameters::kAutomaticInset
    bool linesFollowShape = false;
    int32_t alignment = 0;     // BubbleParameters::AlignmentValue
    double lineSpacing = 0.0;  // percent of the font's line height
    int32_t lineBreaking = 0;  // BubbleParameters::LineBreakingValue
    double textOutlineWidth = 0.0;
    OV::Host::Param::Color textOutlineColor;

    // The values of a set defined by BubbleParameters::Define.
    static BubbleSettings FromParameters(const OV::Host::Param::Parameters& parameters);

    friend bool operator==(const BubbleSettings&, const BubbleSettings&) = default;
};

}  // namespace Zindle
