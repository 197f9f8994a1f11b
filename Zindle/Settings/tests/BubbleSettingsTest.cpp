#include "Zindle/Settings/BubbleSettings.h"

#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Zindle;

using OV::Host::Param::Parameters;
using OV::Host::Param::ParamType;
using BP = BubbleParameters;

class BubbleSettingsTest : public ::testing::Test {
protected:
    BubbleSettingsTest() { BubbleParameters::Define(set); }

    // Gives entry index of set a value of its kind that differs from the one it has.
    static void Change(Parameters& set, uint64_t index) {
        // Works from the entry's kind, so a newly added entry is covered without a change here.
        // The fixed colour differs from the white and black defaults, and the default branch
        // serves choices and integers.
        switch (set.entries[index].kind) {
        case ParamType::Float:
            set.StoreFloat(set.GetFloat(index) + 3.5, index);
            break;
        case ParamType::Bool:
            set.StoreBool(!set.GetBool(index), index);
            break;
        case ParamType::Color:
            set.StoreColor({0.25, 0.5, 0.75}, index);
            break;
        case ParamType::String:
            set.StoreString(set.GetString(index) + "!", index);
            break;
        default:
            set.StoreInt(set.GetInt(index) + 1, index);
            break;
        }
    }

    Parameters set;
};

TEST_F(BubbleSettingsTest, HoldsTheValuesOfTheSet) {
    set.StoreInt(BP::Rectangle, BP::Shape);
    set.StoreFloat(123.5, BP::Height);
    set.StoreColor({0.1, 0.2, 0.3}, BP::EdgeColor);
    set.StoreString("Hi there", BP::Text);
    // Lies below the entry's minimum of 0 and must come out as -7, not as 0.
    set.StoreFloat(-7.0, BP::YIndicator);
    set.StoreInt(2, BP::FontWeight);
    const BubbleSettings s = BubbleSettings::FromParameters(set);
    EXPECT_EQ(s.shape, BP::Rectangle);
    EXPECT_EQ(s.width, 100.0);
    EXPECT_EQ(s.height, 123.5);
    EXPECT_EQ(s.indicatorWidth, 20.0);
    EXPECT_EQ(s.fillColor, (OV::Host::Param::Color{1.0, 1.0, 1.0}));
    EXPECT_EQ(s.edgeColor, (OV::Host::Param::Color{0.1, 0.2, 0.3}));
    EXPECT_EQ(s.text, "Hi there");
    EXPECT_EQ(s.xPosition, 1.0);
    EXPECT_EQ(s.yPosition, 15.0);
    EXPECT_EQ(s.yIndicator, -7.0);
    EXPECT_TRUE(s.boundingBox);
    EXPECT_EQ(s.fontSize, 12.0);
    EXPECT_EQ(s.fontFacename, "Arial");
    EXPECT_EQ(s.fontFamily, 4);
    EXPECT_EQ(s.fontWeight, 2);
    EXPECT_FALSE(s.fontUnderline);
}

// Every entry reaches the snapshot: a change of any one of them makes it compare unequal.
TEST_F(BubbleSettingsTest, EveryEntryTakesPartInTheComparison) {
    const BubbleSettings defaults = BubbleSettings::FromParameters(set);
    EXPECT_EQ(BubbleSettings::FromParameters(set), defaults);
    for (uint64_t index = 0; index < BP::Count; ++index) {
        // Each round changes a fresh copy, so exactly one entry differs from the defaults. An
        // entry that FromParameters did not copy would still compare equal and fail the test under
        // its own name.
        Parameters changed = set;
        Change(changed, index);
        EXPECT_NE(BubbleSettings::FromParameters(changed), defaults) << set.entries[index].name;
    }
}

TEST_F(BubbleSettingsTest, NaNNeverComparesEqual) {
    set.StoreFloat(NAN, BP::FontSize);
    const BubbleSettings s = BubbleSettings::FromParameters(set);
    EXPECT_TRUE(std::isnan(s.fontSize));
    // Both snapshots come from the same unchanged set; they differ because the defaulted
    // comparison uses == on doubles, and NaN == NaN is false.
    EXPECT_NE(s, BubbleSettings::FromParameters(set));
}

}  // namespace
