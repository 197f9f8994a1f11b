#pragma once

#include "Zindle/Canvas/Font.h"
#include "Zindle/Canvas/TextMeasure.h"

#include <cstddef>
#include <map>
#include <string>

namespace Zindle {

// Text measurements kept from one layout to the next: a measurement depends on the text and the
// font alone, so a layout that finds one here gets what measuring again would give, and the
// pixels drawn do not depend on what was laid out before. An edit of a long text, or the
// candidates of a fit, measure again only the lines that changed.
class TextMeasures {
public:
    using OfFont = std::map<std::u32string, ZindleCanvas::TextMeasure::Extent>;

    // The measurements of font's texts. The reference holds until Trim.
    OfFont& Of(const ZindleCanvas::Font& font);
    // Forgets them all when their texts hold more than kMostCharacters characters; called
    // between layouts only.
    void Trim();

    static constexpr size_t kMostCharacters = size_t(1) << 22;

private:
    struct FontOrder {
        bool operator()(const ZindleCanvas::Font& a, const ZindleCanvas::Font& b) const;
    };

    std::map<ZindleCanvas::Font, OfFont, FontOrder> measures_;
};

}  // namespace Zindle
