#include "Zindle/Render/BubbleText.h"

#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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
