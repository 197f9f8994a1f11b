#include "Zindle/Render/BubbleFit.h"

#include "Zindle/Settings/BubbleParameters.h"

#include <algorithm>
#include <cmath>

namespace Zindle {

namespace {

using BP = BubbleParameters;
using Area = BubbleGeometry::Area;

// Growth is searched no finer than this ratio between a factor that fits and one that does not.
constexpr double kGrowthPrecision = 1.0 + 1.0 / 64.0;
// A guess of the growth that fits reaches this much beyond what the shown words call for.
constexpr double kGuessMargin = 1.02;
// The largest body the settings allow.
constexpr double kLargestBody = 15000.0;

// The layouts that balance the lines of settings.
size_t Balancing(const BubbleSettings& settings) {
    return settings.lineBreaking == BP::BreakBalanced ? BubbleText::kBalancingLayouts : 0;
}

// The candidates of one fit, each laid out once, within the fit's layouts: the layouts that
// finish the result's lines at the end are kept aside.
class Search {
public:
    Search(const BubbleSettings& stored, const BubbleText::CancelCheck& check, TextMeasures& measures)
        : check_(check),
          measures_(measures),
          finishing_(stored.linesFollowShape || stored.lineBreaking == BP::BreakBalanced),
          reserved_(stored.linesFollowShape  ? BubbleText::kSettlingLayouts + Balancing(stored)
                    : Balancing(stored) == 0 ? 0
                                             : 1 + Balancing(stored)) {}

    bool HasRoom() const { return layouts_ + 1 + reserved_ <= BubbleFit::kMostLayouts; }

    // Lays candidate out; the last that fits (or, before one fits, the last tried) is the result.
    bool Fits(const BubbleSettings& candidate) {
        auto text = std::make_shared<const BubbleText>(candidate, check_, BubbleText::Settle::Once, &measures_);
        layouts_ += text->Layouts();
        const bool fits = text->Fits();
        shown_ = text->Words() == 0 ? 1.0 : 1.0 - double(text->HiddenWords()) / double(text->Words());
        if (fits || !found_) {
            found_ = fits;
            result_ = {candidate, std::move(text), 0};
        }
        return fits;
    }

    // How much of the last candidate's text it showed, 0 to 1 (by its words).
    double Shown() const { return shown_; }

    // The result, its lines finished: shape-following lines centred in the body, balanced lines
    // balanced.
    BubbleFit::Fitted Result() const {
        if (!finishing_)
            return {result_.settings, result_.text, layouts_};
        auto centred =
            std::make_shared<const BubbleText>(result_.settings, check_, BubbleText::Settle::Centred, &measures_);
        const size_t layouts = layouts_ + centred->Layouts();
        return {result_.settings, std::move(centred), layouts};
    }

private:
    const BubbleText::CancelCheck& check_;
    TextMeasures& measures_;
    const bool finishing_;
    const size_t reserved_;
    size_t layouts_ = 0;
    bool found_ = false;
    double shown_ = 1.0;
    BubbleFit::Fitted result_;
};

// How far the body may grow about its centre and stay, with its edge, inside the document.
double MostGrowth(const BubbleSettings& stored, const Area& document) {
    const BubbleGeometry g(stored, document, 1.0);
    const double edge = std::max(stored.edgeThickness, 0.0);
    const double roomX = double(std::min(g.centreX - document.left, document.left + document.width - g.centreX)) - edge;
    const double roomY = double(std::min(g.centreY - document.top, document.top + document.height - g.centreY)) - edge;
    const double most = std::min(2.0 * roomX / double(g.width), 2.0 * roomY / double(g.height));
    return std::min(most, kLargestBody / std::max(stored.width, stored.height));
}

// The body grown by factor about its centre: its place moves by half the growth.
BubbleSettings Grown(const BubbleSettings& stored, const Area& document, double factor) {
    const BubbleGeometry g(stored, document, 1.0);
    BubbleSettings grown = stored;
    grown.width = stored.width * factor;
    grown.height = stored.height * factor;
    const BubbleGeometry size(grown, document, 1.0);
    const auto percentOf = [](int64_t position, int32_t start, int64_t extent) {
        return (double(position - start) + 0.5) / double(extent) * 100.0;
    };
    grown.xPosition = percentOf(g.centreX - size.width / 2, document.left, document.width);
    grown.yPosition = percentOf(g.centreY - size.height / 2, document.top, document.height);
    return grown;
}

BubbleSettings WithPoints(const BubbleSettings& settings, int32_t points) {
    BubbleSettings sized = settings;
    sized.fontSize = double(points);
    return sized;
}

// The least factor above 1, to kGrowthPrecision, found at which the text fits, given that it
// fits at most and that the stored body showed the share shown of its words. The text's area
// grows with the square of the factor, so each guess is the factor that would show the words not
// shown by the largest factor known too small, held within the factors left to search so that
// each guess narrows them.
void SearchGrowth(Search& search, const BubbleSettings& stored, const Area& document, double most, double shown) {
    double tooSmall = 1.0;
    double fitting = most;
    while (fitting / tooSmall > kGrowthPrecision && search.HasRoom()) {
        const double span = fitting / tooSmall;
        const double guess = std::clamp(tooSmall * kGuessMargin / std::sqrt(std::max(shown, 1e-4)),
                                        tooSmall * std::pow(span, 0.1), tooSmall * std::pow(span, 0.9));
        if (search.Fits(Grown(stored, document, guess))) {
            fitting = guess;
        } else {
            tooSmall = guess;
            shown = search.Shown();
        }
    }
}

// The largest point size above smallest at which the text of settings fits, given that it fits
// at smallest and not at largest.
void SearchPoints(Search& search, const BubbleSettings& settings, int32_t smallest, int32_t largest) {
    while (largest - smallest > 1 && search.HasRoom()) {
        const int32_t middle = smallest + (largest - smallest) / 2;
        if (search.Fits(WithPoints(settings, middle)))
            smallest = middle;
        else
            largest = middle;
    }
}

// The smallest whole point size Smallest Text allows: at least 1, at most the font's own.
int32_t SmallestPoints(const BubbleSettings& stored, int32_t points) {
    const double least = std::ceil(stored.fontSize * std::clamp(stored.smallestText, 10.0, 100.0) / 100.0);
    if (std::isnan(least))
        return points;
    return int32_t(std::clamp(least, 1.0, double(points)));
}

}  // namespace

bool BubbleFit::Grows(const BubbleSettings& settings) {
    return settings.fit == BP::GrowBalloon || settings.fit == BP::GrowThenShrink;
}

bool BubbleFit::Shrinks(const BubbleSettings& settings) {
    return settings.fit == BP::ShrinkText || settings.fit == BP::GrowThenShrink;
}

BubbleFit::Fitted BubbleFit::Of(const BubbleSettings& stored, const Area& document,
                                const BubbleText::CancelCheck& check, TextMeasures* measures) {
    TextMeasures own;
    Search search(stored, check, measures ? *measures : own);
    if (search.Fits(stored))
        return search.Result();
    BubbleSettings largest = stored;
    if (Grows(stored)) {
        const double most = MostGrowth(stored, document);
        if (most > 1.0) {
            const double shown = search.Shown();
            largest = Grown(stored, document, most);
            if (search.Fits(largest)) {
                SearchGrowth(search, stored, document, most, shown);
                return search.Result();
            }
        }
    }
    if (Shrinks(stored)) {
        const int32_t points = BubbleGeometry::PointSize(stored.fontSize, 1.0);
        const int32_t smallest = SmallestPoints(stored, points);
        if (smallest < points && search.Fits(WithPoints(largest, smallest)))
            SearchPoints(search, largest, smallest, points);
    }
    return search.Result();
}

BubbleSettings BubbleFit::Apply(const BubbleSettings& settings, const BubbleSettings& fitted) {
    BubbleSettings drawn = settings;
    drawn.width = fitted.width;
    drawn.height = fitted.height;
    drawn.fontSize = fitted.fontSize;
    if (Grows(settings)) {
        drawn.xPosition = fitted.xPosition;
        drawn.yPosition = fitted.yPosition;
    }
    return drawn;
}

bool BubbleFit::FitsAlike(const BubbleSettings& a, const Area& da, const BubbleSettings& b, const Area& db) {
    if (!BubbleText::LaidOutAlike(a, b) || a.fit != b.fit || a.smallestText != b.smallestText)
        return false;
    return !Grows(a) ||
           (a.xPosition == b.xPosition && a.yPosition == b.yPosition && a.edgeThickness == b.edgeThickness && da == db);
}

}  // namespace Zindle
