#include "OVHostPS/Testing/ConfigFolder.h"
#include "OVHostPS/Testing/SampleSets.h"

#include "OVHostPS/Persistence/PreferencesIO.h"
#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::Parameters;
using OV::Host::Param::ParamFlags;

constexpr const char* kIdentifier = "com.orvane.zindle.test";

class PreferencesTest : public ::testing::Test {
protected:
    fs::path File() const { return config.FileOf(kIdentifier); }
    void WriteFile(const std::string& text) const { config.Write(kIdentifier, text); }

    ConfigFolder config{"prefs-io"};
    // Refers into config, so config has to be declared first and be constructed before this is
    // bound.
    const fs::path& folder = config.Path();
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

TEST_F(PreferencesTest, StorageFactorAppliesWithTheRegistryBitAndAnInvertedRangeEndsAtMin) {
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
    EXPECT_EQ(read.entries[kInt].value.AsInt(), 10);  // 42 is above max; min wins, as in the setters
}

TEST_F(PreferencesTest, ACorruptFileLeavesTheValuesAndIsKeptAsideOnTheNextWrite) {
    const Parameters original = AllKinds();
    WriteFile("{\"Plain\": 300,");
    Parameters set = original;
    // Reading reports success even though the JSON is cut off; the set simply keeps what it had.
    EXPECT_TRUE(PreferencesIO::ReadPreferences(set, kIdentifier));
    for (size_t index = 0; index < set.entries.size(); ++index)
        EXPECT_EQ(set.entries[index].value, original.entries[index].value);

    ASSERT_TRUE(PreferencesIO::WritePreferences(set, kIdentifier));
    // The write keeps the unreadable text under the same name plus .corrupt and starts a fresh
    // file, so the old content is not lost.
    std::ifstream aside(File().string() + ".corrupt");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{\"Plain\": 300,");
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(File()))["Plain"], 2.5);
}

TEST_F(PreferencesTest, NamesOfOtherSettingsInTheFileAreKept) {
    WriteFile(R"({"Window": {"x": 10}, "Recent": ["a"]})");
    ASSERT_TRUE(PreferencesIO::WritePreferences(AllKinds(), kIdentifier));
    auto json = nlohmann::json::parse(std::ifstream(File()));
    EXPECT_EQ(json["Window"]["x"], 10);
    EXPECT_EQ(json["Recent"][0], "a");
    EXPECT_EQ(json.size(), 2u + kAllKindsCount - 1u);  // every entry but the custom one
}

TEST_F(PreferencesTest, AnIdentifierThatIsNoFileNameNamesNoStore) {
    Parameters set = AllKinds();
    // The name would climb out of the folder, so the write is refused and the file must not appear
    // in the parent. Reading has no store to consult, which counts as success and not as an error.
    EXPECT_FALSE(PreferencesIO::WritePreferences(set, "../escape"));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.json"));
    EXPECT_TRUE(PreferencesIO::ReadPreferences(set, "../escape"));
    Parameters empty;
    EXPECT_TRUE(PreferencesIO::WritePreferences(empty, kIdentifier));  // only synchronizes
}

}  // namespace
