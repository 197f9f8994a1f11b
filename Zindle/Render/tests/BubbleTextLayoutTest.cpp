#include "Zindle/Render/BubbleTextLayout.h"

#include "Zindle/Canvas/TextBreaks.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Render/BubbleFont.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Zindle;

using Lines = std::vector<std::u32string>;

// The text with the break opportunities the text engine finds in it.
BubbleTextLayout::Text Splittable(const std::u32string& characters) {
    return BubbleTextLayout::Splittable(characters, ZindleCanvas::TextBreaks(characters));
}

// Measures in the bubble's default font ("Arial", 12 points).
class BubbleTextLayoutTest : public ::testing::Test {
protected:
    BubbleTextLayoutTest() {
        OV::Host::Param::Parameters set;
        BubbleParameters::Define(set);
        font = BubbleFont::Of(BubbleSettings::FromParameters(set));
        measure = [this](const std::u32string& text) {
            const auto extent = measurer.Measure(ZindleCanvas::Utf8::Encode(text), font);
            return BubbleTextLayout::Extent{extent.width, extent.height};
        };
    }

    int64_t Width(const std::u32string& text) const { return int64_t(measure(text).width); }
    int64_t LineHeight() const { return int64_t(measure(U"Text").height); }

    BubbleTextLayout::Lines Layout(const std::u32string& text, int64_t boxWidth, int64_t boxHeight) const {
        return BubbleTextLayout::BreakLines(Splittable(text), boxWidth, 100, 100 + boxHeight, measure);
    }
    Lines Break(const std::u32string& text, int64_t boxWidth, int64_t boxHeight) const {
        return Layout(text, boxWidth, boxHeight).lines;
    }

    ZindleCanvas::TextMeasure measurer;
    ZindleCanvas::Font font;
    BubbleTextLayout::Measure measure;
};

TEST_F(BubbleTextLayoutTest, TheFontResolvesToAStandInForArial) {
    EXPECT_GT(LineHeight(), 10);
    EXPECT_LT(Width(U"Text Text"), Width(U"Text Text Text"));
}

// Words that fit a line are broken greedily at spaces and line feeds, and never split.
TEST_F(BubbleTextLayoutTest, BreaksGreedilyByWords) {
    const int64_t twoWords = Width(U"Text Text") + 2;
    ASSERT_LT(twoWords, Width(U"Text Text Text"));
    const struct {
        const char* what;
        std::u32string text;
        int64_t boxWidth;
        int64_t boxHeight;
        Lines expected;
    } cases[] = {
        {"three words fill two lines", U"Text Text Text", twoWords, 200, {U"Text Text", U"Text"}},
        {"spaces after a word start no line", U"Text Text    Text", twoWords, 200, {U"Text Text", U"Text"}},
        {"a line feed always breaks", U"Text\nText", 1000, 200, {U"Text", U"Text"}},
        {"spaces before a line feed", U"Text   \nText", 1000, 200, {U"Text", U"Text"}},
        {"a carriage return and a line feed end one line",
         U"Text\r\nText",
         1000,
         2 * LineHeight() + 1,
         {U"Text", U"Text"}},
        {"a carriage return alone", U"Text \rText", 1000, 200, {U"Text", U"Text"}},
        {"line and paragraph separators", U"Text\u2028Text\u2029Text", 1000, 200, {U"Text", U"Text", U"Text"}},
        {"an empty line between carriage returns", U"Text\r\n\r\nText", 1000, 200, {U"Text", U"", U"Text"}},
        {"a hyphen that fits is no break", U"Text well-known", Width(U"well-known") + 2, 200, {U"Text", U"well-known"}},
        {"a word as wide as the box", U"Text", Width(U"Text"), 200, {U"Text"}},
        {"a third line does not fit",
         U"Text Text Text Text Text",
         twoWords,
         2 * LineHeight() + 5,
         {U"Text Text", U"Text Text"}},
        {"a box lower than a line", U"Text", 1000, LineHeight(), {}},
        {"no text", U"", 1000, 200, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Break(c.text, c.boxWidth, c.boxHeight), c.expected) << c.what;
}

// A word too wide for a line of its own is split so that every line fits: where the script
// allows a line break first, else between grapheme clusters; the rest of it starts the next line,
// where later words join it.
TEST_F(BubbleTextLayoutTest, WordsWiderThanTheBoxAreSplitSoThatEveryLineFits) {
    const struct {
        const char* what;
        std::u32string text;
        int64_t boxWidth;
    } cases[] = {
        {"a long word", U"Incomprehensibilities", 40},
        {"long words and short ones", U"Hi Incomprehensibilities is long", 45},
        {"a hyphenated word", U"Wonderwall-Wonderwall", Width(U"Wonderwall-") + 3},
        {"Japanese without spaces", U"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。", 50},
        {"Chinese without spaces", U"我能吞下玻璃而不伤身体。我能吞下玻璃而不伤身体。", 40},
        {"combining accents", U"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", 20},
        {"spaces that carry an accent", U"Text \u0301Text \u0301Text \u0301Text", Width(U"Text") + 2},
    };
    for (const auto& c : cases) {
        const auto layout = Layout(c.text, c.boxWidth, 100000);
        std::u32string joined;
        for (const auto& line : layout.lines) {
            EXPECT_LE(Width(line), c.boxWidth) << c.what;
            EXPECT_FALSE(line.empty()) << c.what;
            EXPECT_NE(line.front(), U'\u0301') << c.what << ": a cluster was split";
            joined += line;
        }
        EXPECT_GT(layout.lines.size(), 1u) << c.what;
        EXPECT_EQ(layout.shownEnd, c.text.size()) << c.what;
        std::u32string withoutSpaces = c.text;
        std::erase(withoutSpaces, U' ');
        std::erase(joined, U' ');
        EXPECT_EQ(joined, withoutSpaces) << c.what << ": every character is drawn once";
    }
    EXPECT_EQ(Break(U"Wonderwall-Wonderwall", Width(U"Wonderwall-") + 3, 1000), (Lines{U"Wonderwall-", U"Wonderwall"}));
}

// A text taller than the box is cut at the last line that fits, and where the text not shown
// starts is known; a box narrower than any character shows nothing.
TEST_F(BubbleTextLayoutTest, TextThatDoesNotFitIsCutAtTheLastLineThatFits) {
    const auto twoLines = Layout(U"one two\nthree four", 1000, 2 * LineHeight() + 1);
    EXPECT_EQ(twoLines.lines, (Lines{U"one two", U"three four"}));
    EXPECT_EQ(twoLines.shownEnd, 18u);
    const auto oneLine = Layout(U"one two\nthree four", 1000, LineHeight() + 1);
    EXPECT_EQ(oneLine.lines, (Lines{U"one two"}));
    EXPECT_EQ(oneLine.shownEnd, 8u);
    const auto none = Layout(U"one two", 1, 1000);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.shownEnd, 0u);
}

// A line is drawn at its own width centred in the box; the block is centred vertically.
TEST_F(BubbleTextLayoutTest, PlacesLinesCentred) {
    const auto lines = Layout(U"Hello there\nText", 120, 70);
    const auto placed = BubbleTextLayout::Place(lines, 10, 20, 120, 70, measure);
    ASSERT_EQ(placed.size(), 2u);
    const double wide = double(Width(U"Hello there"));
    EXPECT_DOUBLE_EQ(placed[0].x, (120.0 - wide) * 0.5 + 10.0);
    EXPECT_DOUBLE_EQ(placed[0].y, 20.0 + (70.0 - 2.0 * lines.lineHeight) * 0.5);
    EXPECT_DOUBLE_EQ(placed[1].y, placed[0].y + placed[0].height);
    EXPECT_DOUBLE_EQ(placed[1].x + placed[1].width * 0.5, 70.0);
}

// Ten pixels a character, a line ten high; every position a cluster.
BubbleTextLayout::Extent Monospaced(const std::u32string& text) { return {10.0 * double(text.size()), 10.0}; }

BubbleTextLayout::Text Plain(const std::u32string& characters) {
    return {characters, std::vector<BubbleTextLayout::Split>(characters.size() + 1, BubbleTextLayout::kCluster)};
}

// A box of no width takes no word, however tall it is and whatever the line height.
TEST(BubbleTextLayout, BoxWithoutWidthEndsWithoutVisibleText) {
    for (double lineHeight : {0.0, 1.0}) {
        const BubbleTextLayout::Measure measure = [&](const std::u32string& text) {
            return BubbleTextLayout::Extent{10.0 * double(text.length()), lineHeight};
        };
        for (int64_t width : {0, -5}) {
            const auto lines = BubbleTextLayout::BreakLines(Plain(U"Text Text"), width, 0, 2000000000, measure);
            EXPECT_TRUE(lines.lines.empty());
            EXPECT_EQ(lines.shownEnd, 0u);
        }
    }
}

// With a line height of 0 the lines end when the text does.
TEST(BubbleTextLayout, LineHeightZeroEndsWithTheText) {
    const BubbleTextLayout::Measure flat = [](const std::u32string& text) {
        return BubbleTextLayout::Extent{10.0 * double(text.length()), 0.0};
    };
    const auto lines = BubbleTextLayout::BreakLines(Plain(U"ab cd\nef"), 45, 0, 10, flat);
    EXPECT_EQ(lines.lines, (Lines{U"ab", U"cd", U"ef"}));
}

// The lines of a word split over them take their own height, also after an empty line, which
// the text engine measures as no height at all: they are cut at the box's bottom.
TEST(BubbleTextLayout, AWordSplitAfterAnEmptyLineIsCutAtTheBoxBottom) {
    const BubbleTextLayout::Measure measure = [](const std::u32string& text) {
        return BubbleTextLayout::Extent{10.0 * double(text.length()), text.empty() ? 0.0 : 10.0};
    };
    const std::u32string text = U"\n" + std::u32string(100, U'w');
    const auto lines = BubbleTextLayout::BreakLines(Plain(text), 200, 0, 35, measure);
    const std::u32string line(20, U'w');
    EXPECT_EQ(lines.lines, (Lines{U"", line, line, line}));
    EXPECT_EQ(lines.shownEnd, 61u);
}

// A huge text is measured only as far as it can be shown: a word longer than the longest
// measure is cut there, and the lines after it are broken as usual.
TEST(BubbleTextLayout, HugeTextIsMeasuredOnlyInPieces) {
    const size_t longest = BubbleTextLayout::kLongestMeasure;
    size_t longestMeasured = 0;
    const BubbleTextLayout::Measure measure = [&](const std::u32string& text) {
        longestMeasured = std::max(longestMeasured, text.length());
        return BubbleTextLayout::Extent{double(text.length()), 10.0};
    };
    const std::u32string text = std::u32string(longest + 5, U'w') + U" ab cd\n" + std::u32string(10000000, U'x');
    const auto lines = BubbleTextLayout::BreakLines(Plain(text), 1000000000, 0, 45, measure);
    EXPECT_EQ(lines.lines, (Lines{std::u32string(longest, U'w'), U"wwwww ab cd", std::u32string(longest, U'x'),
                                  std::u32string(longest, U'x')}));
    EXPECT_EQ(longestMeasured, longest);
}

// Spaces longer than the longest measure at a line's start end that line there, as a word does.
TEST(BubbleTextLayout, SpacesLongerThanTheLongestMeasureEndALine) {
    const size_t longest = BubbleTextLayout::kLongestMeasure;
    const std::u32string text = std::u32string(longest + 5, U' ') + U"ab";
    const auto lines = BubbleTextLayout::BreakLines(Plain(text), 1000000000, 0, 45, Monospaced);
    EXPECT_EQ(lines.lines, (Lines{std::u32string(longest, U' '), U"ab"}));
    EXPECT_EQ(lines.shownEnd, text.size());
}

// Splitting a long word costs measurements that grow with the logarithm of what fits on a line,
// not with the word's length.
TEST(BubbleTextLayout, SplittingALongWordMeasuresLittle) {
    size_t measured = 0;
    size_t longestMeasured = 0;
    const BubbleTextLayout::Measure measure = [&](const std::u32string& text) {
        ++measured;
        longestMeasured = std::max(longestMeasured, text.length());
        return Monospaced(text);
    };
    const auto lines = BubbleTextLayout::BreakLines(Plain(std::u32string(100000, U'w')), 200, 0, 35, measure);
    EXPECT_EQ(lines.lines, (Lines{std::u32string(20, U'w'), std::u32string(20, U'w'), std::u32string(20, U'w')}));
    EXPECT_EQ(lines.shownEnd, 60u);
    EXPECT_LT(measured, 60u);
    EXPECT_LE(longestMeasured, 1024u);
}

// A line break far into a long word does not have the word measured as far as it: a head is
// measured only until it is found too wide.
TEST(BubbleTextLayout, AFarLineBreakInALongWordMeasuresLittle) {
    size_t longestMeasured = 0;
    const BubbleTextLayout::Measure measure = [&](const std::u32string& text) {
        longestMeasured = std::max(longestMeasured, text.length());
        return Monospaced(text);
    };
    BubbleTextLayout::Text text = Plain(std::u32string(100000, U'w'));
    text.splits[50000] = BubbleTextLayout::kLineBreak;
    const auto lines = BubbleTextLayout::BreakLines(text, 200, 0, 35, measure);
    EXPECT_EQ(lines.lines, (Lines{std::u32string(20, U'w'), std::u32string(20, U'w'), std::u32string(20, U'w')}));
    EXPECT_LE(longestMeasured, 1024u);
}

// A line of many short words costs measurements that grow with the logarithm of its words, not
// one for each word.
TEST(BubbleTextLayout, ALineOfManyWordsMeasuresLittle) {
    size_t measured = 0;
    const BubbleTextLayout::Measure measure = [&](const std::u32string& text) {
        ++measured;
        return Monospaced(text);
    };
    std::u32string text;
    for (int i = 0; i < 10000; ++i)
        text += U"a ";
    text.pop_back();
    const auto lines = BubbleTextLayout::BreakLines(Plain(text), 100000, 0, 35, measure);
    EXPECT_EQ(lines.lines, (Lines{text.substr(0, 9999), text.substr(10000)}));
    EXPECT_LT(measured, 60u);
}

// Many short lines that overfill the box: those that fit are drawn, the rest is not shown.
TEST(BubbleTextLayout, ManyShortLinesFillTheBox) {
    std::u32string text;
    for (int i = 0; i < 100000; ++i)
        text += U"ab\n";
    const auto cut = BubbleTextLayout::BreakLines(Plain(text), 100, 0, 45, Monospaced);
    EXPECT_EQ(cut.lines, (Lines{U"ab", U"ab", U"ab", U"ab"}));
    EXPECT_EQ(cut.shownEnd, 12u);
    EXPECT_EQ(BubbleTextLayout::BreakLines(Plain(text), 100, 0, 2000000, Monospaced).lines.size(), 100000u);
}

}  // namespace
