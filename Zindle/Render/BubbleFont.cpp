#include "Zindle/Render/BubbleFont.h"

#include "Zindle/Canvas/FontFamilies.h"
#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Geometry/BubbleGeometry.h"

#include <initializer_list>

namespace Zindle {

using ZindleCanvas::Font;

namespace {

// The first installed face of a list, or the generic family fontconfig resolves for the kind.
std::string FirstInstalled(std::initializer_list<const char*> faces, const char* generic) {
    for (const char* face : faces)
        if (ZindleCanvas::FontFamilies::Has(face))
            return face;
    return generic;
}

Font::Slant SlantOf(int32_t style) {
    switch (style) {
    case 1:
        return Font::Slant::Italic;
    case 2:
        return Font::Slant::Oblique;
    default:
        return Font::Slant::Normal;
    }
}

int WeightOf(int32_t weight) {
    switch (weight) {
    case 1:
        return 300;
    case 2:
        return 700;
    default:
        return 400;
    }
}

}  // namespace

std::string BubbleFont::FamilyFace(int32_t family) {
    switch (family) {
    case 1:
        return FirstInstalled({"Impact"}, "fantasy");
    case 2:
        return "Serif";
    case 3:
        return FirstInstalled({"URW Chancery L", "Comic Sans MS"}, "cursive");
    case 5:
    case 6:
        return "Monospace";
    default:
        return "Sans";
    }
}

Font BubbleFont::Of(const BubbleSettings& settings) {
    Font font;
    font.family = ZindleCanvas::Utf8::FromLocale(settings.fontFacename);
    if (font.family.empty())
        font.family = FamilyFace(settings.fontFamily);
    font.slant = SlantOf(settings.fontStyle);
    font.weight = WeightOf(settings.fontWeight);
    font.points = BubbleGeometry::PointSize(settings.fontSize, 1.0);
    font.underline = settings.fontUnderline;
    return font;
}

// The face and size a desktop without settings of its own gives its windows' text, so a
// rectangle's text box is the same on every machine.
Font BubbleFont::InsetFont() {
    Font font;
    font.family = "Sans";
    font.points = 10.0;
    return font;
}

}  // namespace Zindle
