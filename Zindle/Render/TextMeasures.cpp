#include "Zindle/Render/TextMeasures.h"

#include <tuple>

namespace Zindle {

bool TextMeasures::FontOrder::operator()(const ZindleCanvas::Font& a, const ZindleCanvas::Font& b) const {
    return std::tie(a.family, a.slant, a.weight, a.points, a.underline) <
           std::tie(b.family, b.slant, b.weight, b.points, b.underline);
}

TextMeasures::OfFont& TextMeasures::Of(const ZindleCanvas::Font& font) { return measures_[font]; }

void TextMeasures::Trim() {
    size_t characters = 0;
    for (const auto& [font, measured] : measures_)
        for (const auto& [text, extent] : measured)
            characters += text.size();
    if (characters > kMostCharacters)
        measures_.clear();
}

}  // namespace Zindle
