#pragma once

#include <string>

namespace ZindleCanvas {

// The font families the text engine knows on this system.
class FontFamilies {
public:
    // Whether a family of this name is installed, whatever the case of its letters.
    static bool Has(const std::string& name);
    // The installed family the text engine draws for a face name (fontconfig's match: "Arial"
    // may be drawn in "Liberation Sans"); an empty name stays empty.
    static std::string Resolved(const std::string& name);
};

}  // namespace ZindleCanvas
