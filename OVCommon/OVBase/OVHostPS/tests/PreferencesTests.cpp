#include "SampleSets.h"

#include "OVHostPS/PreferencesIO.h"
#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::ParamFlags;
using OV::Host::Param::Parameters;

constexpr const char* kIdentifier = "com.orvane.zindle.test";

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        savedConfig = saved ? std::optional<std::string>(saved) : std::nullopt;
        folder = fs::temp_directory_path() / ("prefs-io-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    void TearDown() override {
        fs::remove_all(folder);
        if (savedConfig)
            setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    fs::path File() const { return folder / (std::string(kIdentifier) + ".json"); }
    void WriteFile(const std::string& text) const {
        fs::create_directories(folder);
        std::ofstream(File()) << text;
    }
    // The bubble set after reading a file that holds json.
    Parameters BubbleAfterReading(const std::string& json) const {
        WriteFile(json);
        Parameters set = Bubble();
        EXPECT_TRUE(PreferencesIO::ReadPreferences(set, kIdentifier));
        return set;
    }

    fs::path folder;
    std::optional<std::string> savedConfig;
};

TEST_F(PreferencesTest, EveryKindRoundTripsByNameIncludingEntriesWithoutAKey) {
    const Parameters original = AllKinds();
    ASSERT_TRUE(PreferencesIO::WritePreferences(original, kIdentifier));
    auto json = nlohmann::json::parse(std::ifstream(File()));
    EXPECT_EQ(json["Unkeyed"], 5);
    EXPECT_EQ(json["Color"], nlohmann::json::parse("[0.25, 0.5, 0.75]"));
    EXPECT_FALSE(json.contains("Custom"));

    Parameters read = original;
    ChangeAll(read);
    EXPECT_TRUE(PreferencesIO::ReadPreferences(read, kIdentifier));
    for (uint64_t index = 0; index < kAllKindsCount; ++index)
        EXPECT_EQ(read.entries[index].value, original.entries[index].value) << index;
}

TEST_F(PreferencesTest, NumbersAreClampedToTheRangeAndMustHaveTheExpectedType) {
    Parameters set = BubbleAfterReading(R"({"Ellipse Width": 20000, "Edge Thickness": -3,
        "Font Family": 2.5, "Font Style": 4, "Font Weight": 2.0, "Font Size": "big",
        "Bubble Fill Color": [0.1, 0.2, 0.3, 0.4], "Edge Color": [0.5, "x", 2.0],
        "Bounding Box": 0, "Font Underline": true, "Text": 12, "Font Facename": "Liberation Sans",
        "Ellipse": 7, "Indicator Width": 1e300})");
    EXPECT_EQ(set.entries[1].value.AsFloat(), 15000.0);   // Ellipse Width
    EXPECT_EQ(set.entries[4].value.AsFloat(), 0.0);       // Edge Thickness
    EXPECT_EQ(set.entries[17].value.AsInt(), 4);          // Font Family: 2.5 ignored
    EXPECT_EQ(set.entries[18].value.AsInt(), 4);          // Font Style
    EXPECT_EQ(set.entries[19].value.AsInt(), 2);          // a whole real is an exact integer
    EXPECT_EQ(set.entries[15].value.AsFloat(), 12.0);     // Font Size: a string is ignored
    EXPECT_EQ(set.entries[6].value.AsColor(), (OV::Host::Param::Color{1.0, 1.0, 1.0}));
    EXPECT_EQ(set.entries[7].value.AsColor(), (OV::Host::Param::Color{0.5, 0.0, 2.0}));  // unclamped
    EXPECT_TRUE(set.entries[14].value.AsBool());          // a number is no boolean
    EXPECT_TRUE(set.entries[20].value.AsBool());
    EXPECT_EQ(set.entries[8].value.text, "Text");
    EXPECT_EQ(set.entries[16].value.text, "Liberation Sans");
    EXPECT_EQ(set.entries[0].value.AsInt(), 1);           // a choice is clamped to its items
    EXPECT_EQ(set.entries[3].value.AsFloat(), 500.0);
}

TEST_F(PreferencesTest, IntegersThatAreNotExactly32BitAreIgnored) {
    for (const char* value : {"4294967296", "-2147483649", "1e10", "18446744073709551615"}) {
        Parameters set = BubbleAfterReading(std::string(R"({"Font Style": )") + value + "}");
        EXPECT_EQ(set.entries[18].value.AsInt(), 0) << value;
    }
}

TEST_F(PreferencesTest, StorageFactorAppliesWithTheRegistryBitAndAnInvertedRangeEndsAtMax) {
    Parameters set = AllKinds();
    set.entries[kPlainFloat].flags = ParamFlags::RegistryFactor;
    set.entries[kPlainFloat].storageFactor = 0.01;
    set.entries[kPlainFloat].value.SetFloat(50.0);
    set.entries[kInt].min.SetInt(10);
    set.entries[kInt].max.SetInt(5);
    ASSERT_TRUE(PreferencesIO::WritePreferences(set, kIdentifier));
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(std::ifstream(File()))["Plain"].get<double>(), 0.5);

    Parameters read = set;
    read.entries[kPlainFloat].value.SetFloat(0.0);
    ASSERT_TRUE(PreferencesIO::ReadPreferences(read, kIdentifier));
    EXPECT_DOUBLE_EQ(read.entries[kPlainFloat].value.AsFloat(), 50.0);
    EXPECT_EQ(read.entries[kInt].value.AsInt(), 5);  // 42 is above max; below-min then above-max
}

TEST_F(PreferencesTest, ACorruptFileLeavesTheValuesAndIsKeptAsideOnTheNextWrite) {
    const Parameters original = Bubble();
    Parameters set = BubbleAfterReading("{\"Ellipse Width\": 300,");
    for (size_t index = 0; index < set.entries.size(); ++index)
        EXPECT_EQ(set.entries[index].value, original.entries[index].value);

    ASSERT_TRUE(PreferencesIO::WritePreferences(set, kIdentifier));
    std::ifstream aside(File().string() + ".corrupt");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{\"Ellipse Width\": 300,");
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(File()))["Ellipse Width"], 100.0);
}

TEST_F(PreferencesTest, NamesOfOtherSettingsInTheFileAreKept) {
    WriteFile(R"({"Window": {"x": 10}, "Recent": ["a"]})");
    ASSERT_TRUE(PreferencesIO::WritePreferences(Bubble(), kIdentifier));
    auto json = nlohmann::json::parse(std::ifstream(File()));
    EXPECT_EQ(json["Window"]["x"], 10);
    EXPECT_EQ(json["Recent"][0], "a");
    EXPECT_EQ(json.size(), 23u);
}

TEST_F(PreferencesTest, AnIdentifierThatIsNoFileNameNamesNoStore) {
    Parameters set = Bubble();
    EXPECT_FALSE(PreferencesIO::WritePreferences(set, "../escape"));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.json"));
    EXPECT_TRUE(PreferencesIO::ReadPreferences(set, "../escape"));
    Parameters empty;
    EXPECT_TRUE(PreferencesIO::WritePreferences(empty, kIdentifier));  // only synchronizes
}

}  // namespace
