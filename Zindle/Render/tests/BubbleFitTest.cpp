#include "Zindle/Render/BubbleFit.h"

#include "Zindle/Canvas/Canvas.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Render/BubbleDrawing.h"
#include "Zindle/Render/BubbleFont.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zindle;
using BP = BubbleParameters;
using Area = BubbleGeometry::Area;

const Area kDocument{4000, 3000, 0, 0};

BubbleSettings Defaults() {
    OV::Host::Param::Parameters set;
    BubbleParameters::Define(set);
    return BubbleSettings::FromParameters(set);
}

// A body of width × height whose centre lies at (x, y) of kDocument.
BubbleSettings Centred(BubbleSettings settings, double width, double height, double x, double y) {
    settings.width = width;
    settings.height = height;
    settings.xPosition = (x - width / 2.0) / double(kDocument.width) * 100.0;
    settings.yPosition = (y - height / 2.0) / double(kDocument.height) * 100.0;
    return settings;
}

std::string Words(size_t count, uint32_t seed) {
    static const char* const vocabulary[] = {"a",
                                             "balloon",
                                             "Zindle",
                                             "\xC3\xBC"
                                             "ber",
                                             "\xC3\x84rger",
                                             "jumpy",
                                             "quick",
                                             "brown",
                                             "fox",
                                             "WOW!",
                                             "comic",
                                             "lettering",
                                             "gj",
                                             "y",
                                             "typesetting",
                                             "Incomprehensibilities",
                                             "(sigh)",
                                             "o",
                                             "well,",
                                             "\xC3\x89t\xC3\xA9"};
    std::mt19937 random(seed);
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += random() % 40 == 0 ? "\n" : " ";
        text += vocabulary[random() % std::size(vocabulary)];
    }
    return text;
}

int64_t AutomaticInset() { return int64_t(ZindleCanvas::TextMeasure().Measure("g", BubbleFont::InsetFont()).width); }

// The pixels the text's ink covers that lie outside the body's ellipse less inset (to a pixel:
// a pixel partly covered may have its centre up to a pixel beyond the ink's outline).
size_t InkOutside(const BubbleSettings& fitted, const BubbleText& text, double inset) {
    const BubbleGeometry g(fitted, kDocument, 1.0);
    constexpr int32_t kMargin = 40;
    ZindleCanvas::Canvas canvas(g.width + 2 * kMargin, g.height + 2 * kMargin);
    const BubbleDrawing::Origin origin{g.left - kMargin, g.top - kMargin};
    BubbleDrawing::DrawText(canvas, fitted, text, text.Lines(), origin, kDocument, 1.0f);
    const size_t pixels = size_t(canvas.Width()) * size_t(canvas.Height());
    std::vector<uint8_t> rgb(3 * pixels);
    std::vector<uint8_t> alpha(pixels);
    canvas.ReadColorAndCoverage(rgb.data(), alpha.data());
    const double cx = double(g.left) + double(g.width) / 2.0;
    const double cy = double(g.top) + double(g.height) / 2.0;
    const double a = double(g.width) / 2.0 - inset + 1.0;
    const double b = double(g.height) / 2.0 - inset + 1.0;
    size_t outside = 0;
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            if (alpha[size_t(y) * size_t(canvas.Width()) + size_t(x)] == 0)
                continue;
            const double dx = (double(origin.x + x) + 0.5 - cx) / a;
            const double dy = (double(origin.y + y) + 0.5 - cy) / b;
            outside += dx * dx + dy * dy > 1.0;
        }
    return outside;
}

// With Lines Follow Shape and "grow, then shrink", random texts of 1 to 400 words in ellipses of
// random sizes, fonts and insets are never cut, every glyph's ink lies inside the body less the
// inset, and the fit takes at most its layouts.
TEST(BubbleFit, GrowThenShrinkInAnEllipseNeverCutsAndKeepsTheInkInside) {
    std::mt19937 random(18);
    const auto real = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto integer = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const char* const faces[] = {"", "Arial", "DejaVu Serif", "Liberation Mono"};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        BubbleSettings settings = Centred(Defaults(), real(40, 300), real(40, 300), real(1700, 2300), real(1200, 1800));
        settings.fit = BP::GrowThenShrink;
        settings.linesFollowShape = true;
        settings.smallestText = real(10, 100);
        settings.textInset = integer(0, 2) == 0 ? BP::kAutomaticInset : double(integer(0, 12));
        settings.fontSize = real(6, 24);
        settings.fontFacename = faces[integer(0, 3)];
        settings.fontFamily = integer(0, 6);
        settings.fontStyle = integer(0, 2);
        settings.fontWeight = integer(0, 2);
        const size_t words = seed % 3 == 0 ? size_t(integer(1, 8)) : size_t(integer(1, 400));
        settings.text = Words(words, seed);
        const BubbleFit::Fitted fitted = BubbleFit::Of(settings, kDocument);
        SCOPED_TRACE("case " + std::to_string(seed) + ", " + std::to_string(words) + " words");
        EXPECT_TRUE(fitted.text->Fits()) << fitted.text->FitWarning();
        EXPECT_LE(fitted.layouts, BubbleFit::kMostLayouts);
        const double inset = settings.textInset < 0 ? double(AutomaticInset()) : settings.textInset;
        EXPECT_EQ(InkOutside(fitted.settings, *fitted.text, inset), 0u);
    }
}

}  // namespace

BubbleSettings WithFit(int32_t fit, size_t words, double fontSize = 20.0) {
    BubbleSettings settings = Centred(Defaults(), 200, 120, 2000, 1500);
    settings.fit = fit;
    settings.fontSize = fontSize;
    settings.text = Words(words, uint32_t(words));
    return settings;
}

bool FitsAt(BubbleSettings settings, double points) {
    settings.fontSize = points;
    return BubbleText(settings).Fits();
}

// Shrinking takes the largest whole point size that fits, no smaller than Smallest Text allows,
// and leaves the body as it is; a text that fits is drawn as it is.
TEST(BubbleFit, ShrinkingTakesTheLargestSizeThatFitsDownToTheSmallest) {
    const struct {
        size_t words;
        double smallest;
        bool fits;
    } cases[] = {{3, 50, true}, {20, 50, true}, {40, 10, true}, {60, 100, false}, {400, 30, false}};
    for (const auto& c : cases) {
        BubbleSettings settings = WithFit(BP::ShrinkText, c.words);
        settings.smallestText = c.smallest;
        SCOPED_TRACE(std::to_string(c.words) + " words, smallest " + std::to_string(c.smallest));
        const BubbleFit::Fitted fitted = BubbleFit::Of(settings, kDocument);
        const double points = fitted.settings.fontSize;
        EXPECT_EQ(fitted.text->Fits(), c.fits);
        EXPECT_GE(points, std::ceil(20.0 * c.smallest / 100.0));
        if (c.fits)
            EXPECT_TRUE(points == 20.0 || !FitsAt(settings, points + 1.0)) << points;
        else
            EXPECT_EQ(points, std::ceil(20.0 * c.smallest / 100.0));
        if (FitsAt(settings, 20.0)) {
            EXPECT_EQ(points, 20.0);
        }
        EXPECT_EQ(fitted.settings.width, settings.width);
        EXPECT_EQ(fitted.settings.xPosition, settings.xPosition);
        EXPECT_LE(fitted.layouts, BubbleFit::kMostLayouts);
    }
}

// Growing scales the body about its centre, keeps its proportions and its edge inside the
// document, by about the least factor that fits (5 % less does not); where the document has no
// room for more, the text is cut at the largest body, unless the text may shrink then.
TEST(BubbleFit, GrowingScalesTheBodyAboutItsCentreWithinTheDocument) {
    const struct {
        const char* what;
        int32_t fit;
        size_t words;
        double x, y;  // the body's centre
        bool grows, fits;
    } cases[] = {
        {"a text that fits", BP::GrowBalloon, 3, 2000, 1500, false, true},
        {"a longer text", BP::GrowBalloon, 60, 2000, 1500, true, true},
        {"near the document's corner", BP::GrowBalloon, 200, 150, 100, true, false},
        {"shrinking at the corner", BP::GrowThenShrink, 60, 150, 100, true, true},
        {"a body beyond the edge", BP::GrowBalloon, 60, -50, 1500, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BubbleSettings settings = Centred(WithFit(c.fit, c.words), 200, 120, c.x, c.y);
        settings.smallestText = 10.0;
        const BubbleFit::Fitted fitted = BubbleFit::Of(settings, kDocument);
        EXPECT_EQ(fitted.text->Fits(), c.fits);
        EXPECT_EQ(fitted.settings.width > settings.width, c.grows);
        EXPECT_DOUBLE_EQ(fitted.settings.width / settings.width, fitted.settings.height / settings.height);
        const BubbleGeometry before(settings, kDocument, 1.0);
        const BubbleGeometry after(fitted.settings, kDocument, 1.0);
        EXPECT_NEAR(double(after.centreX), double(before.centreX), 1.0);
        EXPECT_NEAR(double(after.centreY), double(before.centreY), 1.0);
        if (!c.grows)
            continue;
        const double edge = settings.edgeThickness;
        EXPECT_GE(double(after.left), edge);
        EXPECT_GE(double(after.top), edge);
        EXPECT_LE(double(after.left + after.width), double(kDocument.width) - edge + 1.0);
        EXPECT_LE(double(after.top + after.height), double(kDocument.height) - edge + 1.0);
        if (c.fits && fitted.settings.fontSize == settings.fontSize) {
            BubbleSettings smaller = fitted.settings;
            smaller.width *= 0.95;
            smaller.height *= 0.95;
            EXPECT_FALSE(BubbleText(smaller).Fits());
        }
    }
}

namespace {

using namespace Zindle;

// Measurements kept from earlier fits (of other texts, fonts and boxes) give every fit what a fit
// of its own gives: the same settings and the same lines in the same places.
TEST(BubbleFit, KeptMeasurementsChangeNoFit) {
    TextMeasures measures;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        BubbleSettings settings =
            WithFit(seed % 2 == 0 ? BubbleParameters::GrowThenShrink : BubbleParameters::ShrinkText,
                    size_t(10 + seed * 7), 12.0 + seed);
        settings.linesFollowShape = seed % 3 == 0;
        settings.lineBreaking = seed % 4 == 0 ? BubbleParameters::BreakBalanced : BubbleParameters::BreakGreedy;
        const BubbleFit::Fitted kept = BubbleFit::Of(settings, kDocument, {}, &measures);
        const BubbleFit::Fitted own = BubbleFit::Of(settings, kDocument);
        SCOPED_TRACE(seed);
        EXPECT_EQ(kept.settings, own.settings);
        ASSERT_EQ(kept.text->Lines().size(), own.text->Lines().size());
        for (size_t i = 0; i < own.text->Lines().size(); ++i) {
            EXPECT_EQ(kept.text->Lines()[i].text, own.text->Lines()[i].text);
            EXPECT_EQ(kept.text->Lines()[i].x, own.text->Lines()[i].x);
            EXPECT_EQ(kept.text->Lines()[i].y, own.text->Lines()[i].y);
        }
    }
}

}  // namespace
