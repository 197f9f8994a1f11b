#include "Zindle/Render/BubbleText.h"

#include "Zindle/Canvas/TextBreaks.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Render/BubbleFont.h"
#include "Zindle/Render/BubbleTextLayout.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace Zindle {

using ZindleCanvas::TextBreaks;
using ZindleCanvas::TextMeasure;
using ZindleCanvas::Utf8;

namespace {

// Letters that reach furthest above and below a line: their ink tells how far a line's glyphs
// may reach beyond its logical box.
constexpr char32_t kTallAndDeep[] = U"\u00c5\u00c9\u00ce\u00d1gjpqy|()";

// The inset of a rectangle's text box and the automatic inset of lines that follow the shape.
int64_t LetterInset() { return int64_t(TextMeasure().Measure("g", BubbleFont::InsetFont()).width); }

// The inset in whole pixels, automatic for a value below 0 (or NaN).
int64_t InsetOf(const BubbleSettings& settings, int64_t automatic) {
    if (!(settings.textInset >= 0.0))
        return automatic;
    return int64_t(std::min(settings.textInset, 1e6));
}

// One line's room in the body: its left end relative to the body's centre and its width.
struct Band {
    double left = 0.0;
    int64_t width = 0;
};

}  // namespace

// What the text's layouts share: its characters with their breaks, and its measurements, each
// text measured once (a layout measures a line again where it places it, and the layouts of
// Lines Follow Shape measure the same lines).
struct BubbleText::Breaking {
    Breaking(const std::u32string& characters, const ZindleCanvas::Font& bubbleFont, const CancelCheck& cancel)
        : breaks(characters), text(BubbleTextLayout::Splittable(characters, breaks)), font(bubbleFont), check(cancel) {}

    const TextMeasure::Extent& Measured(const std::u32string& s) {
        const auto known = measured.find(s);
        if (known != measured.end())
            return known->second;
        if (check)
            check();
        return measured.emplace(s, measurer.Measure(Utf8::Encode(s), font)).first->second;
    }

    // The logical box's size, which a box's lines are broken and placed by.
    BubbleTextLayout::Measure Logical() {
        return [this](const std::u32string& s) {
            const TextMeasure::Extent& e = Measured(s);
            return BubbleTextLayout::Extent{e.width, e.height};
        };
    }

    // The width of the logical box and the ink together, which shape-following lines must keep
    // within the body.
    BubbleTextLayout::Measure Inked() {
        return [this](const std::u32string& s) {
            const TextMeasure::Extent& e = Measured(s);
            return BubbleTextLayout::Extent{std::max(e.width, e.inkRight) - std::min(0.0, e.inkLeft), e.height};
        };
    }

    const TextBreaks breaks;
    const BubbleTextLayout::Text text;
    const ZindleCanvas::Font& font;
    const CancelCheck& check;
    const TextMeasure measurer;
    std::map<std::u32string, TextMeasure::Extent> measured;
};

BubbleText::BubbleText(const BubbleSettings& settings, const CancelCheck& check, Settle settle)
    : font_(BubbleFont::Of(settings)) {
    const std::optional<std::u32string> characters = Utf8::Decode(settings.text);
    if (!characters || characters->empty())
        return;
    Breaking breaking(*characters, font_, check);
    words_ = breaking.breaks.Words();
    if (settings.linesFollowShape)
        LayOutInShape(settings, breaking, settle);
    else
        LayOutInBox(settings, breaking);
}

void BubbleText::LayOutInBox(const BubbleSettings& settings, Breaking& breaking) {
    const BubbleGeometry geometry(settings, {}, 1.0);
    const BubbleGeometry::TextBox box = BoxOf(settings);
    const BubbleTextLayout::Measure measure = breaking.Logical();
    const auto lines = BubbleTextLayout::BreakLines(breaking.text, box.width, box.top, box.Bottom(), measure);
    ++layouts_;
    hiddenWords_ = breaking.breaks.WordsEndingAfter(lines.shownEnd);
    for (const auto& placed : BubbleTextLayout::Place(lines, box.left, box.top, box.width, box.height, measure))
        lines_.push_back({Utf8::Encode(placed.text), placed.x - double(geometry.centreX),
                          placed.y - double(geometry.centreY), placed.width, placed.height});
}

// The body less the inset and a pixel (for the half pixel between the body's drawn centre and
// the centre the lines are placed about), as the bands of n lines of a block centred in it see
// it: each band reaches over the ink of its line, from above the line's logical box to below it.
void BubbleText::LayOutInShape(const BubbleSettings& settings, Breaking& breaking, Settle settle) {
    const BubbleGeometry geometry(settings, {}, 1.0);
    const auto inset = double(InsetOf(settings, LetterInset()));
    const double halfWidth = double(geometry.width) / 2.0 - inset - 1.0;
    const double halfHeight = double(geometry.height) / 2.0 - inset - 1.0;
    const TextMeasure::Extent probe = breaking.Measured(kTallAndDeep);
    const double lineHeight = probe.height;
    const double above = std::max(0.0, -probe.inkTop);
    const double below = std::max(0.0, probe.inkBottom - probe.height);
    const bool ellipse = geometry.shape == BubbleParameters::Ellipse;
    const auto bandsOf = [&](size_t n) {
        std::vector<Band> bands(n);
        const double top = -double(n) * lineHeight / 2.0;
        for (size_t i = 0; i < n; ++i) {
            const double y0 = top + double(i) * lineHeight - above;
            const double y1 = top + double(i + 1) * lineHeight + below;
            const double far = std::max(std::abs(y0), std::abs(y1));
            if (!(far < halfHeight))
                continue;
            const double half =
                ellipse ? halfWidth * std::sqrt(1.0 - (far / halfHeight) * (far / halfHeight)) : halfWidth;
            bands[i].width = std::max<int64_t>(int64_t(std::floor(2.0 * half)) - 2, 0);
            bands[i].left = -double(bands[i].width) / 2.0;
        }
        return bands;
    };
    const auto widthsOf = [](const std::vector<Band>& bands) {
        std::vector<int64_t> widths;
        for (const Band& band : bands)
            widths.push_back(band.width);
        return widths;
    };
    if (!(halfWidth > 0.0 && halfHeight > 0.0 && lineHeight > 0.0)) {
        hiddenWords_ = words_;
        return;
    }
    const BubbleTextLayout::Measure measure = breaking.Inked();
    std::vector<Band> bands = bandsOf(size_t(2.0 * halfHeight / lineHeight) + 1);
    BubbleTextLayout::Lines lines = BubbleTextLayout::BreakInBands(breaking.text, widthsOf(bands), measure);
    ++layouts_;
    const size_t length = breaking.text.characters.length();
    while (settle == Settle::Centred && lines.shownEnd == length && layouts_ < kSettlingLayouts) {
        const size_t used = lines.lines.size() - lines.leadingSkipped;
        if (used == bands.size())
            break;
        std::vector<Band> fewer = bandsOf(used);
        BubbleTextLayout::Lines centred = BubbleTextLayout::BreakInBands(breaking.text, widthsOf(fewer), measure);
        ++layouts_;
        if (centred.shownEnd != length)
            break;
        bands = std::move(fewer);
        lines = std::move(centred);
    }
    hiddenWords_ = breaking.breaks.WordsEndingAfter(lines.shownEnd);
    const double top = -double(bands.size()) * lineHeight / 2.0;
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        const TextMeasure::Extent& e = breaking.Measured(lines.lines[i]);
        const double inkLeft = std::min(0.0, e.inkLeft);
        const double inked = measure(lines.lines[i]).width;
        const double x = std::floor(bands[i].left + (double(bands[i].width) - inked) / 2.0) - inkLeft;
        lines_.push_back({Utf8::Encode(lines.lines[i]), x, top + double(i) * lineHeight, e.width, e.height});
    }
}

bool BubbleText::LaidOutAlike(const BubbleSettings& a, const BubbleSettings& b) {
    const auto key = [](const BubbleSettings& s) {
        return std::tie(s.text, s.shape, s.width, s.height, s.fontSize, s.fontFacename, s.fontFamily, s.fontStyle,
                        s.fontWeight, s.fontUnderline, s.textInset, s.linesFollowShape);
    };
    return key(a) == key(b);
}

BubbleGeometry::TextBox BubbleText::BoxOf(const BubbleSettings& settings) {
    const BubbleGeometry geometry(settings, {}, 1.0);
    if (geometry.shape == BubbleParameters::Ellipse)
        return geometry.Text(InsetOf(settings, 0));
    return geometry.Text(InsetOf(settings, LetterInset()));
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
