#include "OVParam/FourCC.h"
#include "OVParam/Param.h"
#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace OV::Host::Param;

TEST(ParamValue, BoolIsTrueForEveryNonZeroByte) {
    // The values 2, 0x80 and 0xFF would fail a test that looks for exactly 1 or only at the lowest
    // bit or the sign.
    for (const int byte : {0, 1, 2, 0x7F, 0x80, 0xFF}) {
        ParamValue value;
        value.numeric[0] = static_cast<uint8_t>(byte);
        EXPECT_EQ(value.AsBool(), byte != 0) << "byte " << byte;
    }
}

TEST(ParamValue, SetBoolWritesZeroOrOne) {
    ParamValue value;
    // Starts from a non-zero byte that already reads as true, so the checks prove that the byte is
    // rewritten to exactly 1 or 0.
    value.numeric[0] = 0xAB;
    value.SetBool(true);
    EXPECT_EQ(value.numeric[0], 1);
    value.SetBool(false);
    EXPECT_EQ(value.numeric[0], 0);
}

TEST(ParamValue, EveryKindSurvivesACopyOfTheRawBytes) {
    ParamValue source;
    source.SetColor({0.25, -1e300, std::nan("")});
    ParamValue copy;
    // Only the bytes are copied, so a correct result means that the number depends on nothing else
    // in the value.
    copy.numeric = source.numeric;
    EXPECT_EQ(copy.AsColor().red, 0.25);
    EXPECT_EQ(copy.AsColor().green, -1e300);
    // A NaN is unequal even to itself, so the colour is compared by component instead of as a
    // whole.
    EXPECT_TRUE(std::isnan(copy.AsColor().blue));

    source.SetPoint({3.5, -7.25});
    copy.numeric = source.numeric;
    EXPECT_EQ(copy.AsPoint(), (Point{3.5, -7.25}));

    // The same objects are reused, so the integer is written over bytes that held a point and must
    // still read back exactly.
    source.SetInt(-123456);
    copy.numeric = source.numeric;
    EXPECT_EQ(copy.AsInt(), -123456);
}

TEST(Param, StorageFactorFollowsActionFactorFlag) {
    const Param plain(ParamType::Float, "A", FourCC("Abcd"), 0, ParamFlags::Percent);
    // Both entries carry Percent and differ in ActionFactor, which shows that the latter alone
    // brings the factor 0.01.
    const Param scaled(ParamType::Float, "B", 0, 0, ParamFlags::ActionFactor | ParamFlags::Percent);
    EXPECT_EQ(plain.storageFactor, 1.0);
    EXPECT_EQ(plain.key, FourCC("Abcd"));
    EXPECT_EQ(plain.flags, ParamFlags::Percent);
    EXPECT_EQ(scaled.storageFactor, 0.01);
}

TEST(Param, ColorConstructionFillsEverySlot) {
    const Param entry("Tint", FourCC("Tint"), ParamFlags::NoRender, 0.1, 0.2, 0.3);
    EXPECT_EQ(entry.kind, ParamType::Color);
    EXPECT_EQ(entry.enumTypeKey, 0u);
    EXPECT_EQ(entry.flags, ParamFlags::NoRender);
    // The limits hold the colour as well, so min equals max and they describe no usable range.
    for (const ParamValue* slot :
         {&entry.value, &entry.defaultValue, &entry.sliderMin, &entry.sliderMax, &entry.min, &entry.max}) {
        EXPECT_EQ(slot->AsColor(), (Color{0.1, 0.2, 0.3}));
        EXPECT_TRUE(slot->text.empty());
    }
}

TEST(Param, StringConstructionFillsEverySlot) {
    const Param entry("Label", FourCC("Labl"), "hello", 0);
    EXPECT_EQ(entry.kind, ParamType::String);
    for (const ParamValue* slot :
         {&entry.value, &entry.defaultValue, &entry.sliderMin, &entry.sliderMax, &entry.min, &entry.max})
        EXPECT_EQ(slot->text, "hello");
}

Param ThreeItemChoice() {
    Param entry(ParamType::Choice, "Mode", FourCC("Mode"), FourCC("Mdty"), 0);
    // The third item repeats the key of the first: indices 0 and 2 give the same key, but that key
    // can select only one of them. AddChoice returns the entry, so the calls chain.
    entry.AddChoice("One", FourCC("One ")).AddChoice("Two", FourCC("Two ")).AddChoice("Again", FourCC("One "));
    return entry;
}

TEST(Param, AddChoiceWidensTheRangeToTheLastItem) {
    const Param entry = ThreeItemChoice();
    EXPECT_EQ(entry.itemNames, (std::vector<std::string>{"One", "Two", "Again"}));
    EXPECT_EQ(entry.itemKeys.size(), 3u);
    // The maximum is the last index, not the count: three items give 2.
    EXPECT_EQ(entry.sliderMax.AsInt(), 2);
    EXPECT_EQ(entry.max.AsInt(), 2);
    EXPECT_EQ(entry.min.AsInt(), 0);
}

// The indices -1 and 3 lie just outside the three items and INT32_MIN far below; all must give 0
// rather than read past the list.
TEST(Param, ChoiceKeyIsZeroOutsideTheItems) {
    const struct {
        int32_t index;
        uint32_t key;
    } cases[] = {{-1, 0}, {0, FourCC("One ")}, {1, FourCC("Two ")}, {2, FourCC("One ")}, {3, 0}, {INT32_MIN, 0}};
    Param entry = ThreeItemChoice();
    for (const auto& c : cases) {
        entry.value.SetInt(c.index);
        EXPECT_EQ(entry.ChoiceKey(), c.key) << "index " << c.index;
    }
}

TEST(Param, SelectChoiceByKeyTakesTheFirstMatchAndIgnoresUnknownKeys) {
    Param entry = ThreeItemChoice();
    entry.value.SetInt(1);
    // Items 0 and 2 both have this key and the search stops at 0. Starting from 1 makes the move
    // visible.
    entry.SelectChoiceByKey(FourCC("One "));
    EXPECT_EQ(entry.value.AsInt(), 0);
    entry.SelectChoiceByKey(FourCC("Two "));
    EXPECT_EQ(entry.value.AsInt(), 1);
    // No item has this key, so the selection stays at 1 from the step before.
    entry.SelectChoiceByKey(FourCC("None"));
    EXPECT_EQ(entry.value.AsInt(), 1);
}

}  // namespace
