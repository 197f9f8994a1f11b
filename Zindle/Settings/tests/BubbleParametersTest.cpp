#include "Zindle/Settings/BubbleParameters.h"

#include "OVParam/FourCC.h"

#include <gtest/gtest.h>

namespace {

using namespace Zindle;

using namespace OV::Host::Param;

// One row of expected values. The five numbers are compared for numeric, choice and boolean
// entries; for colours and strings they are filler zeros that the loop never reads.
struct Definition {
    const char* name;
    ParamType kind;
    uint32_t key;
    uint32_t flags;
    double defaultValue, sliderMin, sliderMax, min, max;  // numbers, bools as 0/1
};

// The number a slot holds, read by the entry's kind (a bool as 0 or 1).
double Number(const Param& entry, const ParamValue& slot) {
    // Choice and Int entries share the default branch because both keep a 32-bit integer, which a
    // double represents exactly. Colours and strings must not get here; the loop leaves them
    // before its first call.
    switch (entry.kind) {
    case ParamType::Float:
        return slot.AsFloat();
    case ParamType::Bool:
        return slot.AsBool();
    default:
        return slot.AsInt();
    }
}

TEST(BubbleParameters, DefinesTheEntriesInTheirOrder) {
    const Definition expected[] = {
        {"Ellipse", ParamType::Choice, FourCC("Znaa"), 0, 0, 0, 1, 0, 1},
        {"Ellipse Width", ParamType::Float, FourCC("Znae"), 1, 100, 0, 400, 0, 15000},
        {"Ellipse Height", ParamType::Float, FourCC("Znaf"), 1, 100, 0, 400, 0, 15000},
        {"Indicator Width", ParamType::Float, FourCC("Znag"), 1, 20, 0, 250, 0, 500},
        {"Edge Thickness", ParamType::Float, FourCC("Znah"), 0, 2, 0, 20, 0, 100},
        {"Indicator Thickness", ParamType::Float, FourCC("Znai"), 0, 2, 0, 20, 0, 100},
        {"Bubble Fill Color", ParamType::Color, FourCC("Znas"), 0, 0, 0, 0, 0, 0},
        {"Edge Color", ParamType::Color, FourCC("Znaj"), 0, 0, 0, 0, 0, 0},
        {"Text", ParamType::String, FourCC("Znak"), 0, 0, 0, 0, 0, 0},
        {"Text Color", ParamType::Color, FourCC("Znal"), 0, 0, 0, 0, 0, 0},
        {"X Position", ParamType::Float, FourCC("Znam"), 1, 1, 0, 100, 0, 100},
        {"Y Position", ParamType::Float, FourCC("Znan"), 1, 15, 0, 100, 0, 100},
        {"X Indi Position", ParamType::Float, FourCC("Znap"), 1, 1, 0, 100, 0, 100},
        {"Y Indi Position", ParamType::Float, FourCC("Znaq"), 1, 15, 0, 100, 0, 100},
        {"Bounding Box", ParamType::Bool, FourCC("Znar"), 0, 1, 0, 1, 0, 1},
        {"Font Size", ParamType::Float, FourCC("Znao"), 0, 12, 0, 40, 0, 4000},
        {"Font Facename", ParamType::String, FourCC("Znat"), 0, 0, 0, 0, 0, 0},
        {"Font Family", ParamType::Int, FourCC("Znav"), 0, 4, 0, 100, 0, 100},
        {"Font Style", ParamType::Int, FourCC("Znaw"), 0, 0, 0, 100, 0, 100},
        {"Font Weight", ParamType::Int, FourCC("Znax"), 0, 0, 0, 100, 0, 100},
        {"Font Underline", ParamType::Bool, FourCC("Znay"), 0, 0, 0, 1, 0, 1},
        {"Fit", ParamType::Choice, FourCC("Znba"), 0, 0, 0, 3, 0, 3},
        {"Smallest Text", ParamType::Float, FourCC("Znbg"), 0, 50, 10, 100, 10, 100},
        {"Text Inset", ParamType::Float, FourCC("Znbh"), 0, -1, -1, 100, -1, 1000},
        {"Lines Follow Shape", ParamType::Bool, FourCC("Znbi"), 0, 0, 0, 1, 0, 1},
        {"Alignment", ParamType::Choice, FourCC("Znbj"), 0, 0, 0, 3, 0, 3},
        {"Line Spacing", ParamType::Float, FourCC("Znbp"), 0, 100, 50, 300, 50, 300},
        {"Line Breaking", ParamType::Choice, FourCC("Znbq"), 0, 0, 0, 1, 0, 1},
        {"Text Outline Width", ParamType::Float, FourCC("Znbu"), 0, 0, 0, 20, 0, 100},
        {"Text Outline Color", ParamType::Color, FourCC("Znbv"), 0, 0, 0, 0, 0, 0},
    };
    Parameters set;
    BubbleParameters::Define(set);
    ASSERT_EQ(set.entries.size(), std::size(expected));
    ASSERT_EQ(set.entries.size(), uint64_t(BubbleParameters::Count));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Definition& want = expected[i];
        const Param& entry = set.entries[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(entry.name, want.name);
        EXPECT_EQ(entry.kind, want.kind);
        EXPECT_EQ(entry.key, want.key);
        EXPECT_EQ(entry.flags, want.flags);
        EXPECT_EQ(entry.storageFactor, 1.0);
        EXPECT_EQ(entry.value, entry.defaultValue);
        if (entry.kind == ParamType::Color || entry.kind == ParamType::String) {
            for (const ParamValue* slot : {&entry.sliderMin, &entry.sliderMax, &entry.min, &entry.max})
                EXPECT_EQ(*slot, entry.defaultValue);
            continue;
        }
        EXPECT_EQ(Number(entry, entry.defaultValue), want.defaultValue);
        EXPECT_EQ(Number(entry, entry.sliderMin), want.sliderMin);
        EXPECT_EQ(Number(entry, entry.sliderMax), want.sliderMax);
        EXPECT_EQ(Number(entry, entry.min), want.min);
        EXPECT_EQ(Number(entry, entry.max), want.max);
    }
}

TEST(BubbleParameters, ChoicesAreEnumerationsOfTheirItems) {
    Parameters set;
    BubbleParameters::Define(set);
    const struct {
        uint64_t index;
        uint32_t type;
        std::vector<std::string> names;
        std::vector<uint32_t> keys;
    } choices[] = {
        {BubbleParameters::Shape, FourCC("Znab"), {"Ellipse", "Rectangle"}, {FourCC("Znac"), FourCC("Znad")}},
        {BubbleParameters::Fit,
         FourCC("Znbb"),
         {"None", "Shrink Text", "Grow Balloon", "Grow, Then Shrink"},
         {FourCC("Znbc"), FourCC("Znbd"), FourCC("Znbe"), FourCC("Znbf")}},
        {BubbleParameters::Alignment,
         FourCC("Znbk"),
         {"Centre", "Left", "Right", "Justified"},
         {FourCC("Znbl"), FourCC("Znbm"), FourCC("Znbn"), FourCC("Znbo")}},
        {BubbleParameters::LineBreaking, FourCC("Znbr"), {"Greedy", "Balanced"}, {FourCC("Znbs"), FourCC("Znbt")}},
    };
    for (const auto& c : choices) {
        const Param& entry = set.entries[c.index];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.enumTypeKey, c.type);
        EXPECT_EQ(entry.itemNames, c.names);
        EXPECT_EQ(entry.itemKeys, c.keys);
        EXPECT_EQ(entry.ChoiceKey(), c.keys.front());
    }
    set.SetInt(5, BubbleParameters::Shape);
    EXPECT_EQ(set.GetInt(BubbleParameters::Shape), BubbleParameters::Rectangle);
    EXPECT_EQ(set.entries[BubbleParameters::Shape].ChoiceKey(), FourCC("Znad"));
}

TEST(BubbleParameters, TypedValuesAreClampedToTheRangeNotTheSlider) {
    Parameters set;
    BubbleParameters::Define(set);
    // Width allows 0 to 15000 while its slider ends at 400. So 15001 is cut to 15000, but 401 for
    // Height, which has the same limits, stays as typed.
    set.SetFloat(15001.0, BubbleParameters::Width);
    EXPECT_EQ(set.GetFloat(BubbleParameters::Width), 15000.0);
    set.SetFloat(401.0, BubbleParameters::Height);
    EXPECT_EQ(set.GetFloat(BubbleParameters::Height), 401.0);
    set.SetInt(-3, BubbleParameters::FontFamily);
    EXPECT_EQ(set.GetInt(BubbleParameters::FontFamily), 0);
}

}  // namespace
