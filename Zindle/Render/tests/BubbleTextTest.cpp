#include "Zindle/Render/BubbleText.h"

#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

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
