#pragma once

#include <string>

namespace ZindleCanvas {

// The font families the text engine knows on this system.
class FontFamilies {
public:
    // Whether a family of this name is installed, whatever the case of its letters.
    static bool Has(const std::string& name);
};

}  // namespace ZindleCanvas
