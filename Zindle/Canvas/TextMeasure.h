#pragma once

#include "Zindle/Canvas/Font.h"

#include <memory>
#include <string_view>

namespace ZindleCanvas {

// The size of a text as a canvas without transformation draws it: the logical box of its lines
// in whole pixels (rounded outwards), the height that of all its lines, and the box its glyphs'
// ink covers (rounded outwards), from the logical box's top-left corner.
class TextMeasure {
public:
    struct Extent {
        double width = 0.0;
        double height = 0.0;
        double inkLeft = 0.0;
        double inkTop = 0.0;
        double inkRight = 0.0;
        double inkBottom = 0.0;
    };

    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    Extent Measure(std::string_view utf8, const Font& font) const;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace ZindleCanvas
