#pragma once

#include <string>

namespace ZindleCanvas {

// A font as the text engine resolves it: a family (a face name or a generic family such as
// "sans" or "serif"), slant, weight and size in points at 96 pixels per inch.
struct Font {
    enum class Slant { Normal, Italic, Oblique };

    std::string family = "sans";
    Slant slant = Slant::Normal;
    int weight = 400;  // CSS weights: 300 light, 400 normal, 700 bold
    double points = 12.0;
    bool underline = false;

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ZindleCanvas
