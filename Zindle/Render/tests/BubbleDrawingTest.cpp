/*
 * Checks how the font parameters become a toolkit font. The fixture fills a parameter set with the
 * defaults, a test overwrites some of them, and Font() then builds a font from whatever the set
 * holds at that moment, so values must be stored before the call. The expectations read the
 * finished font back through the toolkit.
 */
#include "Zindle/Render/BubbleDrawing.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BP = BubbleParameters;

class BubbleFontTest : public ::testing::Test {
protected:
    BubbleFontTest() { BubbleParameters::Define(set); }

    wxFont Font(float scale = 1.0f) const { return BubbleDrawing::MakeBubbleFont(set, scale); }

    // Built anew for every test, so values stored by one test don't reach the next.
    OV::Host::Param::Parameters set;
};

TEST_F(BubbleFontTest, DefaultsGiveArialTwelvePoints) {
    const wxFont font = Font();
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_EQ(font.GetFaceName(), "Arial");
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
}

// The product of size and scale loses its fraction: 13 at 0.5 is 6.5 and gives 6. Results below 1,
// and NaN, give 1, while 1e300 stops at 40000.
TEST_F(BubbleFontTest, PointSizeIsTruncatedAtTheScale) {
    const struct {
        double size;
        float scale;
        int expected;
    } cases[] = {
        {12, 0.5f, 6},      {13, 0.5f, 6},        {0.4, 1.0f, 1},  // a size of 0 becomes 1
        {70, 1.0f, 70},                                            // not taken for the toolkit's "default size" value
        {4000, 1.0f, 4000}, {NAN, 1.0f, 1},  // unclamped values stay within what the toolkit's fonts can hold
        {-5, 1.0f, 1},      {1e300, 1.0f, 40000},
    };
    for (const auto& c : cases) {
        set.StoreFloat(c.size, BP::FontSize);
        EXPECT_EQ(Font(c.scale).GetPointSize(), c.expected) << c.size << " at " << c.scale;
    }
}

TEST_F(BubbleFontTest, StyleWeightUnderlineAndFamily) {
    // Style 3 and weight 3 come out as normal, like the default 0. Each case stores all four
    // values, because the set keeps those of the case before.
    const struct {
        int32_t family, style, weight;
        bool underline;
        wxFontFamily expectedFamily;
        wxFontStyle expectedStyle;
        wxFontWeight expectedWeight;
    } cases[] = {
        {2, 1, 2, true, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD},
        {4, 2, 1, false, wxFONTFAMILY_SWISS, wxFONTSTYLE_SLANT, wxFONTWEIGHT_LIGHT},
        {6, 3, 3, false, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL},
    };
    set.StoreString("", BP::FontFacename);  // the family alone picks the face
    for (const auto& c : cases) {
        set.StoreInt(c.family, BP::FontFamily);
        set.StoreInt(c.style, BP::FontStyle);
        set.StoreInt(c.weight, BP::FontWeight);
        set.StoreBool(c.underline, BP::FontUnderline);
        const wxFont font = Font();
        EXPECT_EQ(font.GetFamily(), c.expectedFamily) << c.family;
        EXPECT_EQ(font.GetStyle(), c.expectedStyle) << c.style;
        EXPECT_EQ(font.GetWeight(), c.expectedWeight) << c.weight;
        EXPECT_EQ(font.GetUnderlined(), c.underline);
    }
}

// Family 9 means the default family, as 0 does.
TEST_F(BubbleFontTest, UnknownFamilyNumberDrawsWithTheDefaultFamily) {
    set.StoreString("", BP::FontFacename);
    set.StoreInt(0, BP::FontFamily);
    const wxFont byDefault = Font();
    set.StoreInt(9, BP::FontFamily);
    EXPECT_EQ(Font().GetFamily(), byDefault.GetFamily());
    // The native description covers more than the family, such as size and weight, so other
    // differences between the two fonts show up too.
    EXPECT_EQ(Font().GetNativeFontInfoDesc(), byDefault.GetNativeFontInfoDesc());
}

}  // namespace
