#include "Zindle/Render/BubbleFont.h"

#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Zindle;

using BP = BubbleParameters;
using ZindleCanvas::Font;

class BubbleFontTest : public ::testing::Test {
protected:
    BubbleFontTest() { BubbleParameters::Define(set); }

    Font Of() const { return BubbleFont::Of(BubbleSettings::FromParameters(set)); }

    OV::Host::Param::Parameters set;
};

TEST_F(BubbleFontTest, DefaultsGiveArialTwelvePoints) {
    const Font font = Of();
    EXPECT_EQ(font.family, "Arial");
    EXPECT_EQ(font.points, 12.0);
    EXPECT_EQ(font.slant, Font::Slant::Normal);
    EXPECT_EQ(font.weight, 400);
    EXPECT_FALSE(font.underline);
}

// The point size is the document's, truncated, held between 1 and the largest the engine takes.
TEST_F(BubbleFontTest, PointSizeIsTruncatedAndHeld) {
    const struct {
        double size;
        double expected;
    } cases[] = {{13.7, 13}, {0.4, 1}, {-5, 1}, {NAN, 1}, {4000, 4000}, {1e300, 40000}};
    for (const auto& c : cases) {
        set.StoreFloat(c.size, BP::FontSize);
        EXPECT_EQ(Of().points, c.expected) << c.size;
    }
}

// Without a face name the family number picks the face; style and weight codes out of range
// are the normal ones.
TEST_F(BubbleFontTest, FamilyStyleWeightAndUnderline) {
    const struct {
        int32_t family, style, weight;
        bool underline;
        const char* face;
        Font::Slant slant;
        int expectedWeight;
    } cases[] = {
        {2, 1, 2, true, "Serif", Font::Slant::Italic, 700},
        {4, 2, 1, false, "Sans", Font::Slant::Oblique, 300},
        {6, 3, 3, false, "Monospace", Font::Slant::Normal, 400},
        {5, -1, -1, false, "Monospace", Font::Slant::Normal, 400},
        {0, 0, 0, false, "Sans", Font::Slant::Normal, 400},
        {9, 0, 0, false, "Sans", Font::Slant::Normal, 400},
    };
    set.StoreString("", BP::FontFacename);
    for (const auto& c : cases) {
        set.StoreInt(c.family, BP::FontFamily);
        set.StoreInt(c.style, BP::FontStyle);
        set.StoreInt(c.weight, BP::FontWeight);
        set.StoreBool(c.underline, BP::FontUnderline);
        const Font font = Of();
        EXPECT_EQ(font.family, c.face) << c.family;
        EXPECT_EQ(font.slant, c.slant) << c.style;
        EXPECT_EQ(font.weight, c.expectedWeight) << c.weight;
        EXPECT_EQ(font.underline, c.underline);
    }
}

// A face name is taken as the platform's multibyte text, else as UTF-8; bytes that are neither
// give the family's face.
TEST_F(BubbleFontTest, FaceNamesThatAreNotTextFallBackToTheFamily) {
    set.StoreInt(2, BP::FontFamily);
    set.StoreString("Caf\xc3\xa9 Sans", BP::FontFacename);
    EXPECT_EQ(Of().family, "Caf\xc3\xa9 Sans");
    set.StoreString("\xff\xfe", BP::FontFacename);
    EXPECT_EQ(Of().family, "Serif");
}

}  // namespace
