#include "Zindle/Render/BubbleText.h"

#include "Zindle/Canvas/TextBreaks.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Render/BubbleFont.h"
#include "Zindle/Render/BubbleTextLayout.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <map>
#include <tuple>

namespace Zindle {

using ZindleCanvas::TextBreaks;
using ZindleCanvas::Utf8;

BubbleText::BubbleText(const BubbleSettings& settings, const CancelCheck& check) : font_(BubbleFont::Of(settings)) {
    const std::optional<std::u32string> characters = Utf8::Decode(settings.text);
    if (!characters || characters->empty())
        return;
    const TextBreaks breaks(*characters);
    words_ = breaks.Words();
    const BubbleGeometry geometry(settings, {}, 1.0);
    const BubbleGeometry::TextBox box = BoxOf(settings);
    const ZindleCanvas::TextMeasure measurer;

    // The layout measures a line again where it places it: each text is measured once.
    std::map<std::u32string, BubbleTextLayout::Extent> measured;
    const BubbleTextLayout::Measure measure = [&](const std::u32string& s) {
        const auto known = measured.find(s);
        if (known != measured.end())
            return known->second;
        if (check)
            check();
        const auto extent = measurer.Measure(Utf8::Encode(s), font_);
        return measured.emplace(s, BubbleTextLayout::Extent{extent.width, extent.height}).first->second;
    };
    const auto lines = BubbleTextLayout::BreakLines(BubbleTextLayout::Splittable(*characters, breaks), box.width,
                                                    box.top, box.Bottom(), measure);
    hiddenWords_ = breaks.WordsEndingAfter(lines.shownEnd);
    for (const auto& placed : BubbleTextLayout::Place(lines, box.left, box.top, box.width, box.height, measure))
        lines_.push_back({Utf8::Encode(placed.text), placed.x - double(geometry.centreX),
                          placed.y - double(geometry.centreY), placed.width, placed.height});
}

bool BubbleText::LaidOutAlike(const BubbleSettings& a, const BubbleSettings& b) {
    const auto key = [](const BubbleSettings& s) {
        return std::tie(s.text, s.shape, s.width, s.height, s.fontSize, s.fontFacename, s.fontFamily, s.fontStyle,
                        s.fontWeight, s.fontUnderline);
    };
    return key(a) == key(b);
}

BubbleGeometry::TextBox BubbleText::BoxOf(const BubbleSettings& settings) {
    const BubbleGeometry geometry(settings, {}, 1.0);
    if (geometry.shape == BubbleParameters::Ellipse)
        return geometry.Text(0);
    const ZindleCanvas::TextMeasure measurer;
    return geometry.Text(int64_t(measurer.Measure("g", BubbleFont::InsetFont()).width));
}

BubbleText::Box BubbleText::Placed(const Line& line, const BubbleGeometry& geometry, double scale) {
    return {double(geometry.centreX) + line.x * scale, double(geometry.centreY) + line.y * scale, line.width * scale,
            line.height * scale};
}

std::string BubbleText::FitWarning() const {
    if (hiddenWords_ == 0)
        return {};
    return "the text does not fit the balloon; " + std::to_string(hiddenWords_) + " of " + std::to_string(words_) +
           (hiddenWords_ == 1 ? " word is not drawn" : " words are not drawn");
}

}  // namespace Zindle
