#include "Zindle/Canvas/FontFamilies.h"
#include "Zindle/Canvas/TextBreaks.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Canvas/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZindleCanvas::TextBreaks;
using ZindleCanvas::Utf8;

TEST(Utf8, DecodesEncodesAndRefusesWhatIsNotUtf8) {
    EXPECT_EQ(Utf8::Decode("Gr\xc3\xbc\xc3\x9f dich \xe6\x97\xa5"), std::u32string(U"Grüß dich 日"));
    EXPECT_EQ(Utf8::Encode(U"Grüß dich 日"), "Gr\xc3\xbc\xc3\x9f dich \xe6\x97\xa5");
    for (const std::string& bad : std::vector<std::string>{"\xff", "ab\xc3", "\xed\xa0\x80", std::string("a\0b", 3)})
        EXPECT_FALSE(Utf8::Decode(bad).has_value()) << bad.size();
    EXPECT_EQ(Utf8::FromLocale("Caf\xc3\xa9"), "Caf\xc3\xa9");
    EXPECT_EQ(Utf8::FromLocale("\xff\xfe"), "");
}

// The positions before each character where a line may break, and those where a cluster
// starts.
std::vector<size_t> Where(const std::u32string& text, TextBreaks::Flag flag) {
    const TextBreaks breaks(text);
    std::vector<size_t> positions;
    for (size_t i = 1; i < text.size(); ++i)
        if (breaks.Has(i, flag))
            positions.push_back(i);
    return positions;
}

TEST(TextBreaks, FollowTheRulesOfEachScript) {
    EXPECT_EQ(Where(U"Hi there", TextBreaks::kLineBreak), (std::vector<size_t>{3}));
    EXPECT_EQ(Where(U"well-known", TextBreaks::kLineBreak), (std::vector<size_t>{5}));
    EXPECT_EQ(Where(U"日本語", TextBreaks::kLineBreak), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(Where(U"名前。は", TextBreaks::kLineBreak), (std::vector<size_t>{1, 3}));  // none before "。"
    EXPECT_EQ(Where(U"e\u0301a", TextBreaks::kCluster), (std::vector<size_t>{2}));       // an accent stays on
}

TEST(TextBreaks, CountWords) {
    const TextBreaks breaks(U"one two, three\nfour");
    EXPECT_EQ(breaks.Words(), 4u);
    EXPECT_EQ(breaks.WordsEndingAfter(0), 4u);
    EXPECT_EQ(breaks.WordsEndingAfter(3), 3u);  // "one" ends there
    EXPECT_EQ(breaks.WordsEndingAfter(5), 3u);  // "two" is cut
    EXPECT_EQ(breaks.WordsEndingAfter(19), 0u);
    EXPECT_EQ(TextBreaks(U"").Words(), 0u);
}

// However a text of any script is cut, no more of its words are cut off than it has, and all of
// them when it is cut before its first character.
TEST(TextBreaks, CountTheWordsCutOffAmongTheWordsInEveryScript) {
    for (const std::u32string& text :
         {std::u32string(U"one two, three"), std::u32string(U"吾輩は猫である。名前はまだ無い。"),
          std::u32string(U"我能吞下玻璃而不伤身体。"), std::u32string(U"ภาษาไทยไม่มีช่องว่าง"),
          std::u32string(U"مرحبا بالعالم")}) {
        const TextBreaks breaks(text);
        EXPECT_GT(breaks.Words(), 0u) << Utf8::Encode(text);
        EXPECT_EQ(breaks.WordsEndingAfter(0), breaks.Words()) << Utf8::Encode(text);
        for (size_t cut = 0; cut <= text.size(); ++cut)
            EXPECT_LE(breaks.WordsEndingAfter(cut), breaks.Words()) << Utf8::Encode(text) << " cut at " << cut;
    }
}

TEST(TextMeasure, MeasuresLogicalBoxesInWholePixels) {
    const ZindleCanvas::TextMeasure measure;
    ZindleCanvas::Font font;
    font.family = "DejaVu Sans";
    const auto one = measure.Measure("Text", font);
    const auto two = measure.Measure("Text Text", font);
    const auto lines = measure.Measure("Text\nText", font);
    EXPECT_GT(one.width, 0.0);
    EXPECT_GT(two.width, one.width);
    EXPECT_EQ(lines.width, one.width);
    EXPECT_GT(lines.height, 1.9 * one.height);
    EXPECT_EQ(one.width, double(int(one.width)));
    EXPECT_EQ(measure.Measure("", font).width, 0.0);
    font.points = 24;
    EXPECT_GT(measure.Measure("Text", font).width, 1.5 * one.width);
}

TEST(FontFamilies, KnowsInstalledFamiliesWhateverTheirCase) {
    EXPECT_TRUE(ZindleCanvas::FontFamilies::Has("DejaVu Sans"));
    EXPECT_TRUE(ZindleCanvas::FontFamilies::Has("dejavu sans"));
    EXPECT_TRUE(ZindleCanvas::FontFamilies::Has("Sans"));
    EXPECT_FALSE(ZindleCanvas::FontFamilies::Has("No Such Family"));
}

// A face name resolves to the installed family that is drawn for it: itself when installed,
// fontconfig's substitute when not.
TEST(FontFamilies, ResolveAFaceNameToTheInstalledFamilyDrawnForIt) {
    EXPECT_EQ(ZindleCanvas::FontFamilies::Resolved("DejaVu Sans"), "DejaVu Sans");
    ASSERT_FALSE(ZindleCanvas::FontFamilies::Has("Arial"));
    const std::string arial = ZindleCanvas::FontFamilies::Resolved("Arial");
    EXPECT_TRUE(ZindleCanvas::FontFamilies::Has(arial)) << arial;
    EXPECT_EQ(ZindleCanvas::FontFamilies::Resolved(""), "");
}

}  // namespace
