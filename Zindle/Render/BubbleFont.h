#pragma once

#include "Zindle/Canvas/Font.h"
#include "Zindle/Settings/BubbleSettings.h"

namespace Zindle {

// The bubble's font from its settings, at the document's scale: the face name where one is
// set, else the family's face; italic or oblique; light, normal or bold; the point size of
// "Font Size"; the underline.
class BubbleFont {
public:
    static ZindleCanvas::Font Of(const BubbleSettings& settings);
    // The face that stands for a family number (0 default, 1 decorative, 2 roman, 3 script,
    // 4 swiss, 5 modern, 6 teletype, 7 unknown; any other the default).
    static std::string FamilyFace(int32_t family);
    // The font a rectangular body's text box is inset by: the width of its "g" on each side.
    static ZindleCanvas::Font InsetFont();
};

}  // namespace Zindle
