// The bubble's settings in the host's stored forms: the recorded action, the parameter block and
// the preferences, each against what the bubble's definitions make of them.

#include "Zindle/Settings/BubbleParameters.h"

#include "OVHostPS/Persistence/ActionDescriptorIO.h"
#include "OVHostPS/Persistence/ParameterBlock.h"
#include "OVHostPS/Persistence/PreferencesIO.h"
#include "OVHostPS/Testing/ConfigFolder.h"
#include "OVHostPS/Testing/FakeDescriptorHost.h"
#include "OVParam/FourCC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zindle;

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::FourCC;
using OV::Host::Param::Parameters;

// Starts each test from its own freshly defined set, so edits made in one test cannot reach
// another.
Parameters Bubble() {
    Parameters set;
    BubbleParameters::Define(set);
    return set;
}

class BubbleInHostTest : public ::testing::Test {
protected:
    // Runs after each test, even one that an ASSERT ended early, so every test also checks that
    // the host was called under its lock and got back what it lent.
    void TearDown() override {
        EXPECT_EQ(host.unlockedCalls, 0) << "host calls made without the host lock";
        EXPECT_TRUE(host.AllReturned()) << "a suite, token or descriptor was not given back";
    }

    FakeDescriptorHost host;
};

TEST_F(BubbleInHostTest, DefaultsAreRecordedInTheirStoredForms) {
    ASSERT_EQ(ActionDescriptorIO::WriteActionDescriptor(Bubble(), host.record), FILTER_OK);
    const FakeDescriptor& recorded = host.DescriptorIn(host.descriptorParameters.descriptor);
    EXPECT_EQ(recorded.items.size(), uint64_t(BubbleParameters::Count));

    FakeDescriptor expectedFill;
    expectedFill.Float(FILTER_KEY_RED, 1.0).Float(FILTER_KEY_GREEN, 1.0).Float(FILTER_KEY_BLUE, 1.0);
    FakeDescriptor expected;
    expected.UnitFloat(FourCC("Znae"), FILTER_UNIT_PERCENT, 100.0)
        .Float(FourCC("Znah"), 2.0)
        .Object(FourCC("Znas"), FILTER_CLASS_RGB_COLOR, expectedFill)
        .Enumerated(FourCC("Znaa"), FourCC("Znab"), FourCC("Znac"))
        .Text(FourCC("Znak"), "Text")
        .Boolean(FourCC("Znar"), true)
        .Integer(FourCC("Znav"), 4)
        .Enumerated(FourCC("Znba"), FourCC("Znbb"), FourCC("Znbc"))
        .Float(FourCC("Znbg"), 50.0)
        .Float(FourCC("Znbh"), -1.0)
        .Boolean(FourCC("Znbi"), false)
        .Enumerated(FourCC("Znbj"), FourCC("Znbk"), FourCC("Znbl"))
        .Float(FourCC("Znbp"), 100.0)
        .Enumerated(FourCC("Znbq"), FourCC("Znbr"), FourCC("Znbs"))
        .Float(FourCC("Znbu"), 0.0)
        .Object(FourCC("Znbv"), FILTER_CLASS_RGB_COLOR, expectedFill);
    for (const FakeItem& item : expected.items) {
        ASSERT_TRUE(recorded.Find(item.key)) << item.key;
        EXPECT_EQ(*recorded.Find(item.key), item) << item.key;
    }
}

// The block of the 21 first settings is the 467 bytes of before; each setting after them adds its
// 24 bytes at the end.
TEST_F(BubbleInHostTest, DefaultsMake467BytesAndASlotForEachLaterSettingAndTheBlockIsReused) {
    Parameters bubble = Bubble();
    Parameters first21 = bubble;
    first21.entries.resize(21);
    EXPECT_EQ(*ParameterBlock::Size(first21), 19u * 24u + 5u + 6u);
    EXPECT_EQ(*ParameterBlock::Size(bubble), 467u + (BubbleParameters::Count - 21u) * 24u);
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(bubble, host.record), FILTER_OK);
    FilterHandle handle = host.record.parameters;
    EXPECT_EQ(host.ParameterBytes().size(), *ParameterBlock::Size(bubble));
    EXPECT_EQ(host.ParameterBytes().substr(8 * 24, 5), std::string("Text\0", 5));

    bubble.entries[0].value.SetInt(1);
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(bubble, host.record), FILTER_OK);
    EXPECT_EQ(host.record.parameters, handle);
    EXPECT_EQ(host.newHandleCalls, 1);
    EXPECT_EQ(host.setSizeCalls, 0);

    bubble.entries[8].value.text = "Longer text";
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(bubble, host.record), FILTER_OK);
    EXPECT_EQ(host.setSizeCalls, 1);
    EXPECT_EQ(host.ParameterBytes().size(), *ParameterBlock::Size(bubble));
}

// A block written before the later settings existed (the 467 bytes of the first 21) gives them
// back into a new set and leaves every later setting at its default.
TEST_F(BubbleInHostTest, AnOld467ByteBlockLeavesTheLaterSettingsAtTheirDefaults) {
    Parameters old = Bubble();
    old.entries.resize(21);
    old.entries[BubbleParameters::Width].value.SetFloat(321.0);
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(old, host.record), FILTER_OK);
    ASSERT_EQ(host.ParameterBytes().size(), 467u);

    Parameters read = Bubble();
    ParameterBlock::ReadParameterBlock(read, host.record);
    EXPECT_EQ(read.GetFloat(BubbleParameters::Width), 321.0);
    for (uint64_t i = 0; i < BubbleParameters::Count; ++i)
        EXPECT_EQ(read.entries[i].value, i < 21 ? old.entries[i].value : read.entries[i].defaultValue)
            << read.entries[i].name;
}

class BubblePreferencesTest : public ::testing::Test {
protected:
    // The bubble set after reading a preferences file that holds json.
    Parameters AfterReading(const std::string& json) const {
        config.Write(kIdentifier, json);
        Parameters set = Bubble();
        // Reading is expected to succeed even when the file holds values that are ignored; those
        // entries simply keep the defaults Bubble() gave them.
        EXPECT_TRUE(PreferencesIO::ReadPreferences(set, kIdentifier));
        return set;
    }

    static constexpr const char* kIdentifier = "com.orvane.zindle.test";
    ConfigFolder config{"bubble-prefs"};
};

TEST_F(BubblePreferencesTest, NumbersAreClampedToTheRangeAndMustHaveTheExpectedType) {
    Parameters set = AfterReading(R"({"Ellipse Width": 20000, "Edge Thickness": -3,
        "Font Family": 2.5, "Font Style": 4, "Font Weight": 2.0, "Font Size": "big",
        "Bubble Fill Color": [0.1, 0.2, 0.3, 0.4], "Edge Color": [0.5, "x", 2.0],
        "Bounding Box": 0, "Font Underline": true, "Text": 12, "Font Facename": "Liberation Sans",
        "Ellipse": 7, "Indicator Width": 1e300})");
    EXPECT_EQ(set.entries[1].value.AsFloat(), 15000.0);  // Ellipse Width
    EXPECT_EQ(set.entries[4].value.AsFloat(), 0.0);      // Edge Thickness
    EXPECT_EQ(set.entries[17].value.AsInt(), 4);         // Font Family: 2.5 ignored
    EXPECT_EQ(set.entries[18].value.AsInt(), 4);         // Font Style
    EXPECT_EQ(set.entries[19].value.AsInt(), 2);         // a whole real is an exact integer
    EXPECT_EQ(set.entries[15].value.AsFloat(), 12.0);    // Font Size: a string is ignored
    EXPECT_EQ(set.entries[6].value.AsColor(), (OV::Host::Param::Color{1.0, 1.0, 1.0}));
    EXPECT_EQ(set.entries[7].value.AsColor(), (OV::Host::Param::Color{0.5, 0.0, 1.0}));  // limited to 0..1
    EXPECT_TRUE(set.entries[14].value.AsBool());                                         // a number is no boolean
    EXPECT_TRUE(set.entries[20].value.AsBool());
    EXPECT_EQ(set.entries[8].value.text, "Text");
    EXPECT_EQ(set.entries[16].value.text, "Liberation Sans");
    EXPECT_EQ(set.entries[0].value.AsInt(), 1);  // a choice is clamped to its items
    EXPECT_EQ(set.entries[3].value.AsFloat(), 500.0);
}

TEST_F(BubblePreferencesTest, IntegersThatAreNotExactly32BitAreIgnored) {
    // These values lie outside the 32-bit range on either side. They are dropped, not clamped:
    // clamping 4294967296 would have given the entry's maximum of 100, yet it keeps its default 0.
    for (const char* value : {"4294967296", "-2147483649", "1e10", "18446744073709551615"}) {
        Parameters set = AfterReading(std::string(R"({"Font Style": )") + value + "}");
        EXPECT_EQ(set.entries[18].value.AsInt(), 0) << value;
    }
}

}  // namespace
