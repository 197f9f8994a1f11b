#include "Zindle/Render/BubbleText.h"

#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace {

using namespace Zindle;

using ZindleCanvas::Utf8;

// The default bubble with a text, narrow and tall enough for every line of it.
BubbleSettings NarrowBubble(const std::u32string& text) {
    OV::Host::Param::Parameters set;
    BubbleParameters::Define(set);
    BubbleSettings settings = BubbleSettings::FromParameters(set);
    settings.text = Utf8::Encode(text);
    settings.width = 60.0;
    settings.height = 5000.0;
    return settings;
}

// A word wider than the box is split between grapheme clusters, also where the text engine
// allows a line break inside one, and all of it is drawn.
TEST(BubbleText, SplitsWordsOnlyBetweenGraphemeClusters) {
    const struct {
        const char* what;
        std::u32string cluster;
    } cases[] = {
        {"a letter and a skin tone modifier", U"a\U0001f3fb"},
        {"an Arabic number sign and a Hangul syllable", U"\u0600\uac00"},
    };
    for (const auto& c : cases) {
        std::u32string text;
        for (int i = 0; i < 20; ++i)
            text += c.cluster;
        const BubbleText laid(NarrowBubble(text));
        size_t end = 0;
        for (const BubbleText::Line& line : laid.Lines()) {
            end += Utf8::Decode(line.text)->size();
            EXPECT_EQ(end % c.cluster.size(), 0u) << c.what << ": a line ends inside a cluster, at " << end;
        }
        EXPECT_GT(laid.Lines().size(), 1u) << c.what;
        EXPECT_EQ(end, text.size()) << c.what;
        EXPECT_EQ(laid.HiddenWords(), 0u) << c.what;
    }
}

}  // namespace

namespace {

BubbleSettings Ellipse(double width, double height, const std::string& text) {
    BubbleSettings settings = NarrowBubble(U"");
    settings.width = width;
    settings.height = height;
    settings.text = text;
    return settings;
}

// Lines that follow an ellipse are longest in its middle and shorter above and below, and the
// middle ones are wider than the box inscribed in the ellipse allows; the block is centred.
TEST(BubbleText, LinesFollowingAnEllipseAreLongestInTheMiddle) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "word ";
    BubbleSettings settings = Ellipse(300, 240, text);
    const BubbleText inBox(settings);
    settings.linesFollowShape = true;
    const BubbleText following(settings);
    ASSERT_TRUE(inBox.Fits());
    ASSERT_TRUE(following.Fits());
    std::vector<BubbleText::Line> lines;
    std::copy_if(following.Lines().begin(), following.Lines().end(), std::back_inserter(lines),
                 [](const BubbleText::Line& line) { return !line.text.empty(); });
    ASSERT_GE(lines.size(), 3u);
    const BubbleText::Line& middle = lines[lines.size() / 2];
    EXPECT_GT(middle.width, lines.front().width);
    EXPECT_GT(middle.width, lines.back().width);
    EXPECT_GT(middle.width, double(BubbleText::BoxOf(settings).width));
    EXPECT_LE(lines.size(), inBox.Lines().size());
    EXPECT_NEAR(lines.front().y + lines.back().y + lines.back().height, 0.0, 1.0);
}

// An inset given in pixels replaces the shape's own: 0 widens a rectangle's box to the body,
// a larger one narrows an ellipse's.
TEST(BubbleText, TextInsetNarrowsTheBox) {
    BubbleSettings rectangle = Ellipse(200, 100, "Text");
    rectangle.shape = BubbleParameters::Rectangle;
    const int64_t automatic = BubbleText::BoxOf(rectangle).width;
    rectangle.textInset = 0.0;
    EXPECT_EQ(BubbleText::BoxOf(rectangle).width, 200);
    EXPECT_LT(automatic, 200);
    BubbleSettings ellipse = Ellipse(200, 100, "Text");
    const int64_t inscribed = BubbleText::BoxOf(ellipse).width;
    ellipse.textInset = 0.0;
    EXPECT_EQ(BubbleText::BoxOf(ellipse).width, inscribed);
    ellipse.textInset = 20.0;
    EXPECT_LT(BubbleText::BoxOf(ellipse).width, inscribed - 20);
}

}  // namespace

namespace {

using Zindle::BubbleParameters;
using Zindle::BubbleSettings;
using Zindle::BubbleText;

// A rectangle of 300 × 200 with a text of a few lines, in 12 points.
BubbleSettings Paragraphs(const std::string& text) {
    OV::Host::Param::Parameters set;
    BubbleParameters::Define(set);
    BubbleSettings settings = BubbleSettings::FromParameters(set);
    settings.shape = BubbleParameters::Rectangle;
    settings.width = 300;
    settings.height = 200;
    settings.text = text;
    return settings;
}

const char* const kParagraphs =
    "The quick brown fox jumps over the lazy dog and runs far away\nwhile the dog sleeps on";

// Each alignment places the lines of the box alike: left at the box's left edge, right ending at
// its right edge, centred between; justified lines fill the box but for a paragraph's last.
TEST(BubbleText, AlignmentPlacesLinesInTheBox) {
    BubbleSettings settings = Paragraphs(kParagraphs);
    const BubbleText centred(settings);
    const auto box = BubbleText::BoxOf(settings);
    const double left = double(box.left) - 150.0;
    const double right = left + double(box.width);
    ASSERT_GE(centred.Lines().size(), 3u);
    for (const int32_t alignment : {BubbleParameters::AlignLeft, BubbleParameters::AlignRight,
                                    BubbleParameters::AlignCentre, BubbleParameters::AlignJustified}) {
        settings.alignment = alignment;
        const BubbleText laid(settings);
        ASSERT_EQ(laid.Lines().size(), centred.Lines().size()) << alignment;
        for (size_t i = 0; i < laid.Lines().size(); ++i) {
            const BubbleText::Line& line = laid.Lines()[i];
            SCOPED_TRACE("alignment " + std::to_string(alignment) + ", line " + std::to_string(i));
            EXPECT_EQ(line.text, centred.Lines()[i].text);
            EXPECT_EQ(line.y, centred.Lines()[i].y);
            const bool lastOfParagraph = i == 1 || i + 1 == laid.Lines().size();
            switch (alignment) {
            case BubbleParameters::AlignLeft:
                EXPECT_EQ(line.x, left);
                break;
            case BubbleParameters::AlignRight:
                EXPECT_EQ(line.x + line.width, right);
                break;
            case BubbleParameters::AlignCentre:
                EXPECT_EQ(line.x - left, right - (line.x + line.width));
                break;
            default:
                EXPECT_EQ(line.x, left);
                EXPECT_EQ(line.justified, !lastOfParagraph);
                EXPECT_EQ(line.width == double(box.width), !lastOfParagraph);
            }
        }
    }
}

// Line Spacing sets the lines' pitch as a share of the line height, about the same centre.
TEST(BubbleText, LineSpacingSetsThePitchOfLines) {
    BubbleSettings settings = Paragraphs(kParagraphs);
    settings.height = 400;
    const BubbleText single(settings);
    for (const double spacing : {50.0, 150.0, 300.0}) {
        settings.lineSpacing = spacing;
        for (const bool following : {false, true}) {
            settings.linesFollowShape = following;
            const BubbleText spaced(settings);
            const auto& lines = spaced.Lines();
            ASSERT_GE(lines.size(), 2u) << spacing;
            const double height = single.Lines().front().height;
            EXPECT_DOUBLE_EQ(lines[1].y - lines[0].y, height * spacing / 100.0) << spacing << " " << following;
            EXPECT_NEAR(lines.front().y + lines.back().y + height, 0.0, 1.0) << spacing << " " << following;
        }
    }
}

}  // namespace

namespace {

using Zindle::BubbleParameters;
using Zindle::BubbleSettings;
using Zindle::BubbleText;

// The longest line less the shortest (of those with text): how ragged a paragraph's lines are.
double Spread(const BubbleText& text) {
    double longest = 0.0;
    double shortest = 1e300;
    for (const BubbleText::Line& line : text.Lines()) {
        if (line.text.empty())
            continue;
        longest = std::max(longest, line.width);
        shortest = std::min(shortest, line.width);
    }
    return longest - shortest;
}

// Over a corpus of sentences of 4 to 40 words, in boxes and in ellipses whose lines follow the
// shape, balanced breaking leaves lines that differ less than greedy breaking's, in as many lines
// and without cutting what greedy breaking shows.
TEST(BubbleText, BalancedLinesDifferLessThanGreedyOnesOverACorpus) {
    static const char* const words[] = {"the",   "balloon", "said", "nothing", "at",  "all",  "while", "a",
                                        "comic", "hero",    "ran",  "across",  "the", "roof", "WOW!",  "then"};
    std::mt19937 random(5);
    double greedySpread = 0.0;
    double balancedSpread = 0.0;
    for (int sentence = 0; sentence < 40; ++sentence) {
        std::string text;
        for (int n = 4 + int(random() % 37); n > 0; --n)
            text += std::string(words[random() % std::size(words)]) + (n > 1 ? " " : "");
        BubbleSettings settings = Paragraphs(text);
        settings.shape = sentence % 2 == 0 ? BubbleParameters::Rectangle : BubbleParameters::Ellipse;
        settings.linesFollowShape = sentence % 2 == 1;
        settings.width = 160 + double(random() % 200);
        settings.height = 400;
        const BubbleText greedy(settings);
        settings.lineBreaking = BubbleParameters::BreakBalanced;
        const BubbleText balanced(settings);
        ASSERT_TRUE(greedy.Fits()) << text;
        EXPECT_TRUE(balanced.Fits()) << text;
        EXPECT_EQ(balanced.Lines().size(), greedy.Lines().size()) << text;
        EXPECT_LE(balanced.Layouts(), greedy.Layouts() + BubbleText::kBalancingLayouts);
        greedySpread += Spread(greedy);
        balancedSpread += Spread(balanced);
    }
    EXPECT_LT(balancedSpread, 0.6 * greedySpread);
}

}  // namespace
