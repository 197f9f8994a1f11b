/*
 * Checks a store of typed values kept in one JSON file per identifier. Set changes only the store
 * in memory; Synchronize merges the pending names into the file as it is at that moment, and a new
 * store on the same folder shows what was really written. The tests also cover damaged files,
 * failing writes, the rules for identifiers and the choice of the configuration folder.
 */
#include "OVHostSystem/PreferencesStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using OV::Host::System::PreferencesStore;
using Value = PreferencesStore::Value;

// Gives each test an empty folder of its own, named by process id and test name so that parallel
// runs do not meet.
class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("prefs-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was stopped early may have left files under the same process id, and they
        // would be loaded as settings.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Each call opens a separate store that reads the file afresh. The identifier is valid, so the
    // optional is dereferenced without a check.
    PreferencesStore Store() { return *PreferencesStore::Open("org.example.test", folder); }
    fs::path File() const { return folder / "org.example.test.json"; }
    void WriteFile(const fs::path& path, const std::string& text) const {
        // Binary mode and the closing of the temporary stream put exactly these bytes on disk
        // before the next statement.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
};

TEST_F(PreferencesStoreTest, EveryTypeSurvivesSynchronizeAndReopen) {
    // The values sit at the edges of the JSON number types: 1 << 40 does not fit 32 bits, and 2.0
    // would come back as an integer if it were written as 2.
    const std::vector<std::pair<std::string, Value>> values = {
        {"flag", Value(true)},
        {"count", Value(int64_t(-7))},
        {"big", Value(int64_t(1) << 40)},
        {"whole real", Value(2.0)},
        {"real", Value(2.5)},
        {"text", Value(std::string("Grüße"))},
        {"numbers", Value(PreferencesStore::Array{1.0, 0.5, 0.0})},
    };
    {
        PreferencesStore store = Store();
        for (const auto& [name, value] : values)
            store.Set(name, value);
        ASSERT_TRUE(store.Synchronize());
    }
    PreferencesStore reopened = Store();
    EXPECT_FALSE(reopened.LoadFailed());
    for (const auto& [name, value] : values) {
        std::optional<Value> read = reopened.Get(name);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(*read, value) << name;  // a whole real stays a real, an integer an integer
    }
    EXPECT_FALSE(reopened.Get("absent"));
}

TEST_F(PreferencesStoreTest, ValuesReachTheFileOnlyThroughSynchronize) {
    PreferencesStore store = Store();
    store.Set("a", Value(int64_t(1)));
    EXPECT_EQ(store.Get("a"), Value(int64_t(1)));
    EXPECT_FALSE(fs::exists(File()));
    // A second store sees only the file, so it must not find the pending value.
    EXPECT_FALSE(Store().Get("a"));
}

TEST_F(PreferencesStoreTest, KeepsNamesItDoesNotKnowIncludingOnesWrittenSinceItsLoad) {
    WriteFile(File(), R"({"nested": {"x": [1, {"y": null}]}, "old": 3})");
    PreferencesStore store = Store();
    EXPECT_FALSE(store.Get("nested"));  // an object is no typed value
    // Stands for another writer that adds a name after the store has loaded. Synchronize must read
    // the file again, or "later" would be lost.
    WriteFile(File(), R"({"nested": {"x": [1, {"y": null}]}, "old": 3, "later": "z"})");
    store.Set("old", Value(4.5));
    ASSERT_TRUE(store.Synchronize());

    auto json = nlohmann::json::parse(ReadText(File()));
    EXPECT_EQ(json["nested"], nlohmann::json::parse(R"({"x": [1, {"y": null}]})"));
    EXPECT_EQ(json["later"], "z");
    EXPECT_EQ(json["old"], 4.5);
    // The merge also updates the store in memory, not just the file.
    EXPECT_EQ(store.Get("later"), Value(std::string("z")));
}

TEST_F(PreferencesStoreTest, ArrayElementsThatAreNotNumbersReadAsEmpty) {
    WriteFile(File(), R"({"mixed": [1, "two", 3.5, null]})");
    // Each odd element becomes an empty slot instead of being dropped, so 3.5 keeps index 2.
    EXPECT_EQ(Store().Get("mixed"), Value(PreferencesStore::Array{1.0, std::nullopt, 3.5, std::nullopt}));
}

TEST_F(PreferencesStoreTest, CorruptFileReadsEmptyAndIsMovedAsideBeforeAWrite) {
    // A truncated object, two valid JSON texts that are not objects, a string with invalid UTF-8
    // and an empty file all count as corrupt.
    const std::vector<std::string> corrupt = {"{\"a\": 1", "[1, 2]", "\"text\"", "{\"a\": \"\xff\xfe\"}", ""};
    for (const std::string& bytes : corrupt) {
        SCOPED_TRACE(bytes);
        // Without this, the copy from the previous round could satisfy the check on the moved
        // file.
        fs::remove(File().string() + ".corrupt");
        WriteFile(File(), bytes);
        PreferencesStore store = Store();
        EXPECT_TRUE(store.LoadFailed());
        EXPECT_FALSE(store.Get("a"));

        EXPECT_TRUE(store.Synchronize());  // nothing set: nothing written
        EXPECT_EQ(ReadText(File()), bytes);

        store.Set("b", Value(true));
        ASSERT_TRUE(store.Synchronize());
        EXPECT_EQ(ReadText(File().string() + ".corrupt"), bytes);
        EXPECT_EQ(Store().Get("b"), Value(true));
        // After the write the file is a valid object again, so a fresh store loads it normally.
        EXPECT_FALSE(Store().LoadFailed());
    }
}

TEST_F(PreferencesStoreTest, CorruptFileThatCannotBeMovedAsideIsNotOverwritten) {
    WriteFile(File(), "{broken");
    // A file cannot be renamed onto a folder that is not empty, which makes the move fail.
    fs::create_directories(File().string() + ".corrupt/occupied");
    PreferencesStore store = Store();
    store.Set("b", Value(true));
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(ReadText(File()), "{broken");
}

TEST_F(PreferencesStoreTest, FailedWriteReportsFalse) {
    WriteFile(folder / "plain", "a file, not a folder");
    // The store's folder is a regular file here, so no file can be created below it.
    PreferencesStore store = *PreferencesStore::Open("org.example.test", folder / "plain");
    store.Set("b", Value(true));
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(store.Get("b"), Value(true));  // still pending for a later attempt
}

TEST_F(PreferencesStoreTest, TextThatIsNotUtf8IsStillWritten) {
    PreferencesStore store = Store();
    // The byte 0xE9 alone is not valid UTF-8. It must not stop the other names from being saved,
    // and the test asks only that some text comes back, not the same bytes.
    store.Set("text", Value(std::string("caf\xe9")));
    store.Set("other", Value(int64_t(5)));
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(Store().Get("other"), Value(int64_t(5)));
    EXPECT_TRUE(Store().Get("text"));
}

TEST(PreferencesStoreIdentifier, OnlyPlainFileNamesAreAccepted) {
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"), std::string("../x"),
          std::string("a..b"), std::string("a\\b"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(PreferencesStore::IsValidIdentifier(bad)) << bad;
        EXPECT_FALSE(PreferencesStore::Open(bad, "/tmp")) << bad;
    }
    EXPECT_TRUE(PreferencesStore::IsValidIdentifier("com.orvane.zindle"));
    EXPECT_EQ(PreferencesStore::Open("com.orvane.zindle", "/cfg")->File(), fs::path("/cfg/com.orvane.zindle.json"));
}

TEST(PreferencesStoreFolder, XdgConfigHomeWhenAbsoluteElseHomeConfig) {
    // The texts are copied because setenv may invalidate what getenv returned. Later savedConfig
    // is used only to tell whether the variable was set.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    std::string savedConfigText = savedConfig ? savedConfig : "";

    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(PreferencesStore::ConfigFolder(), fs::path("/xdg/config"));
    // A relative path is ignored as if the variable were not set.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(PreferencesStore::ConfigFolder(), fs::path("/home/someone/.config"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PreferencesStore::ConfigFolder(), fs::path("/home/someone/.config"));
    unsetenv("HOME");
    EXPECT_FALSE(PreferencesStore::ConfigFolder());
    // With neither variable there is no folder to use, so even a valid identifier opens nothing.
    EXPECT_FALSE(PreferencesStore::Open("com.orvane.zindle"));

    setenv("HOME", savedHome.c_str(), 1);
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", savedConfigText.c_str(), 1);
}

}  // namespace
