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

// The line spacing as a factor of the line height: 0.5 to 3, 1 for NaN.
double SpacingOf(const BubbleSettings& settings) {
    if (std::isnan(settings.lineSpacing))
        return 1.0;
    return std::clamp(settings.lineSpacing, 50.0, 300.0) / 100.0;
}

BubbleTextLayout::Align AlignOf(const BubbleSettings& settings) {
    using Align = BubbleTextLayout::Align;
    switch (settings.alignment) {
    case BubbleParameters::AlignLeft:
        return Align::Left;
    case BubbleParameters::AlignRight:
        return Align::Right;
    case BubbleParameters::AlignJustified:
        return Align::Justified;
    default:
        return Align::Centre;
    }
}

}  // namespace

// The body less the inset and a pixel (for the half pixel between the body's drawn centre and
// the centre the lines are placed about), as the bands of n lines of a block centred in it see
// it: each band reaches over the ink of its line, from above the line's logical box to below it
// by as much as the tallest and deepest letters reach.
BubbleText::Shape::Shape(const BubbleSettings& settings, const TextMeasure::Extent& probe, double spacing)
    : lineHeight(probe.height),
      pitch(probe.height * spacing),
      above(std::max(0.0, -probe.inkTop)),
      below(std::max(0.0, probe.inkBottom - probe.height)) {
    const BubbleGeometry geometry(settings, {}, 1.0);
    const auto inset = double(InsetOf(settings, LetterInset()));
    halfWidth = double(geometry.width) / 2.0 - inset - 1.0;
    halfHeight = double(geometry.height) / 2.0 - inset - 1.0;
    ellipse = geometry.shape == BubbleParameters::Ellipse;
}

bool BubbleText::Shape::HasRoom() const { return halfWidth > 0.0 && halfHeight > 0.0 && lineHeight > 0.0; }

size_t BubbleText::Shape::MostLines() const { return size_t(std::max(2.0 * halfHeight - lineHeight, 0.0) / pitch) + 2; }

double BubbleText::Shape::LineTop(size_t lines, size_t index) const {
    return -(lineHeight + double(lines - 1) * pitch) / 2.0 + double(index) * pitch;
}

std::vector<BubbleText::Band> BubbleText::Shape::Bands(size_t lines) const {
    std::vector<Band> bands(lines);
    for (size_t i = 0; i < lines; ++i) {
        const double y0 = LineTop(lines, i) - above;
        const double y1 = LineTop(lines, i) + lineHeight + below;
        const double far = std::max(std::abs(y0), std::abs(y1));
        if (!(far < halfHeight))
            continue;
        const double half = ellipse ? halfWidth * std::sqrt(1.0 - (far / halfHeight) * (far / halfHeight)) : halfWidth;
        bands[i].width = std::max<int64_t>(int64_t(std::floor(2.0 * half)) - 2, 0);
        bands[i].left = -double(bands[i].width) / 2.0;
    }
    return bands;
}

// The bands' widths, each permille thousandths of its own.
std::vector<int64_t> BubbleText::WidthsOf(const std::vector<Band>& bands, int64_t permille) {
    std::vector<int64_t> widths;
    widths.reserve(bands.size());
    for (const Band& band : bands)
        widths.push_back(band.width * permille / 1000);
    return widths;
}

// What the text's layouts share: its characters with their breaks, and its measurements, each
// text measured once (a layout measures a line again where it places it, and the layouts of
// Lines Follow Shape measure the same lines).
struct BubbleText::Breaking {
    Breaking(const std::u32string& characters, const ZindleCanvas::Font& bubbleFont, const CancelCheck& cancel,
             TextMeasures::OfFont& kept)
        : breaks(characters),
          text(BubbleTextLayout::Splittable(characters, breaks)),
          font(bubbleFont),
          check(cancel),
          measured(kept) {}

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
    TextMeasures::OfFont& measured;
};

BubbleText::BubbleText(const BubbleSettings& settings, const CancelCheck& check, Settle settle, TextMeasures* measures)
    : font_(BubbleFont::Of(settings)) {
    const std::optional<std::u32string> characters = Utf8::Decode(settings.text);
    if (!characters || characters->empty())
        return;
    TextMeasures own;
    Breaking breaking(*characters, font_, check, (measures ? *measures : own).Of(font_));
    words_ = breaking.breaks.Words();
    if (settings.linesFollowShape)
        LayOutInShape(settings, breaking, settle);
    else
        LayOutInBox(settings, breaking, settle);
}

void BubbleText::LayOutInBox(const BubbleSettings& settings, Breaking& breaking, Settle settle) {
    const BubbleGeometry geometry(settings, {}, 1.0);
    const BubbleGeometry::TextBox box = BoxOf(settings);
    const BubbleTextLayout::Measure measure = breaking.Logical();
    const double spacing = SpacingOf(settings);
    const auto breakAt = [&](int64_t width) {
        ++layouts_;
        return BubbleTextLayout::BreakLines(breaking.text, width, box.top, box.Bottom(), measure, spacing);
    };
    BubbleTextLayout::Lines lines = breakAt(box.width);
    if (settle == Settle::Centred && settings.lineBreaking == BubbleParameters::BreakBalanced)
        lines = Balanced(std::move(lines), box.width, breaking.text.characters.length(), breakAt);
    hiddenWords_ = breaking.breaks.WordsEndingAfter(lines.shownEnd);
    for (const auto& placed :
         BubbleTextLayout::Place(lines, box.left, box.top, box.width, box.height, measure, AlignOf(settings), spacing))
        lines_.push_back({Utf8::Encode(placed.text), placed.x - double(geometry.centreX),
                          placed.y - double(geometry.centreY), placed.width, placed.height, placed.justified});
}

// The narrowest width, to within what kBalancingLayouts halvings between half the width and the
// width find, at which the text still takes as many lines and shows all it showed: the lines
// are then as even as that many lines allow. A text that is cut, or of one line, stays as it is.
BubbleTextLayout::Lines BubbleText::Balanced(BubbleTextLayout::Lines greedy, int64_t width, size_t length,
                                             const std::function<BubbleTextLayout::Lines(int64_t)>& breakAt) {
    if (greedy.shownEnd != length || greedy.lines.size() - greedy.leadingSkipped < 2)
        return greedy;
    int64_t tooNarrow = width / 2;
    int64_t keeping = width;
    for (size_t probe = 0; probe < kBalancingLayouts && keeping - tooNarrow > 1; ++probe) {
        const int64_t middle = tooNarrow + (keeping - tooNarrow) / 2;
        BubbleTextLayout::Lines narrower = breakAt(middle);
        if (narrower.lines.size() == greedy.lines.size() && narrower.shownEnd == length) {
            keeping = middle;
            greedy = std::move(narrower);
        } else {
            tooNarrow = middle;
        }
    }
    return greedy;
}

void BubbleText::LayOutInShape(const BubbleSettings& settings, Breaking& breaking, Settle settle) {
    const Shape shape(settings, breaking.Measured(kTallAndDeep), SpacingOf(settings));
    if (!shape.HasRoom()) {
        hiddenWords_ = words_;
        return;
    }
    const BubbleTextLayout::Measure measure = breaking.Inked();
    const size_t length = breaking.text.characters.length();
    std::vector<Band> bands = shape.Bands(shape.MostLines());
    const auto breakInto = [&](const std::vector<Band>& room, int64_t permille) {
        ++layouts_;
        return BubbleTextLayout::BreakInBands(breaking.text, WidthsOf(room, permille), measure);
    };
    BubbleTextLayout::Lines lines = breakInto(bands, 1000);
    while (settle == Settle::Centred && lines.shownEnd == length && layouts_ < kSettlingLayouts) {
        const size_t used = lines.lines.size() - lines.leadingSkipped;
        if (used == bands.size())
            break;
        std::vector<Band> fewer = shape.Bands(used);
        BubbleTextLayout::Lines centred = breakInto(fewer, 1000);
        if (centred.shownEnd != length)
            break;
        bands = std::move(fewer);
        lines = std::move(centred);
    }
    if (settle == Settle::Centred && settings.lineBreaking == BubbleParameters::BreakBalanced)
        lines = Balanced(std::move(lines), 1000, length, [&](int64_t permille) { return breakInto(bands, permille); });
    hiddenWords_ = breaking.breaks.WordsEndingAfter(lines.shownEnd);
    PlaceInBands(lines, bands, shape, AlignOf(settings), breaking);
}

// Each line in its band, its ink (with the logical box) within the band: centred, at the band's
// left or right end, or from the left end across the band less the ink's overhang when
// justified.
void BubbleText::PlaceInBands(const BubbleTextLayout::Lines& lines, const std::vector<Band>& bands, const Shape& shape,
                              BubbleTextLayout::Align align, Breaking& breaking) {
    using Align = BubbleTextLayout::Align;
    const BubbleTextLayout::Measure measure = breaking.Inked();
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        const TextMeasure::Extent& e = breaking.Measured(lines.lines[i]);
        const double inkLeft = std::min(0.0, e.inkLeft);
        const double inked = measure(lines.lines[i]).width;
        const Band& band = bands[i];
        const double room = double(band.width) - inked;
        const bool justified = align == Align::Justified && BubbleTextLayout::Stretches(lines, i);
        const double start = align == Align::Centre  ? std::floor(band.left + room / 2.0)
                             : align == Align::Right ? std::floor(band.left + room)
                                                     : std::ceil(band.left);
        const double width = justified ? std::floor(double(band.width) - (inked - e.width)) : e.width;
        lines_.push_back({Utf8::Encode(lines.lines[i]), start - inkLeft, shape.LineTop(bands.size(), i), width,
                          e.height, justified});
    }
}

bool BubbleText::LaidOutAlike(const BubbleSettings& a, const BubbleSettings& b) {
    const auto key = [](const BubbleSettings& s) {
        return std::tie(s.text, s.shape, s.width, s.height, s.fontSize, s.fontFacename, s.fontFamily, s.fontStyle,
                        s.fontWeight, s.fontUnderline, s.textInset, s.linesFollowShape, s.alignment, s.lineSpacing,
                        s.lineBreaking);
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
