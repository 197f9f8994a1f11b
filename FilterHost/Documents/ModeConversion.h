#pragma once

#include "FilterHost/Documents/Document.h"

#include <string>

namespace FilterHost {

// `--mode gray|rgb|cmyk|lab`: the document converted to that mode at its own depth with
// ColorConversion's formulas; transparency, selection and resolution stay as they are.
class ModeConversion {
public:
    // Throws UsageError for an unknown word, std::invalid_argument for a mode the depth does
    // not allow (CMYK and Lab hold 8 or 16 bits, not 32).
    static Document Convert(const Document& document, const std::string& mode);
};

}  // namespace FilterHost
