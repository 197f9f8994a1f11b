// registry.json: persistent entries across host instances, and a corrupt file set aside.
#include "FilterHost/Base/FileError.h"
#include "FilterHost/Descriptors/DescriptorRegistry.h"
#include "FilterHost/Testing/CodeTable.h"
#include "FilterHost/Testing/DescriptorHarness.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace FilterHost::Testing {
namespace {

using ::testing::HasSubstr;

// The sample entry of these tests: an integer, a text and a nested colour object, so one
// comparison after a reload covers three kinds of value. Only ZnFs depends on size: Settings(12)
// and Settings(13) differ in that value alone, which tells a test whose registration it got back.
ActionDescriptor Settings(int32_t size) {
    ActionDescriptor d;
    d.Put(Code("ZnFs"), size);
    d.Put(Code("ZnTx"), std::string("Hi"));
    ActionDescriptor color;
    color.Put(FILTER_KEY_RED, 0.5);
    // The object gets its own copy of color behind a shared pointer. A reloaded object has a
    // different pointer, so the comparisons with Settings() hold only if objects compare by
    // content.
    d.Put(Code("ZnFc"), DescriptorObject{FILTER_CLASS_RGB_COLOR, std::make_shared<const ActionDescriptor>(color)});
    return d;
}

// Bare file names in sorted order, because a directory iterator promises none. Hidden files are
// listed too, which is why .lock turns up in a result. A folder that does not exist throws.
std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(DescriptorRegistryTest, PersistentEntriesReachTheNextInstanceAndOthersDoNot) {
    TempFolder state;
    HostLog log;
    {
        // The test does not create the filterhost subfolder, so the registry has to do so by the
        // time of the commit.
        DescriptorRegistry first(state / "filterhost", log);
        first.Register("Orvane Zindle", Settings(12), true);
        first.Register("Scratch", Settings(1), false);
        first.Register("Gone", Settings(2), true);
        // The key was registered but not yet committed, so the erase is answered from the entries
        // in memory.
        EXPECT_TRUE(first.Erase("Gone"));
        EXPECT_FALSE(std::filesystem::exists(state / "filterhost/registry.json")) << "nothing before the commit";
        first.Commit();
    }
    // The first instance is gone by now, so whatever this one finds came from the disk.
    DescriptorRegistry second(state / "filterhost", log);
    ASSERT_NE(second.Find("Orvane Zindle"), nullptr);
    EXPECT_EQ(*second.Find("Orvane Zindle"), Settings(12));
    EXPECT_EQ(second.Find("Scratch"), nullptr);
    EXPECT_EQ(second.Find("Gone"), nullptr);

    second.Register("Orvane Zindle", Settings(13), false);  // no longer persistent: dropped from the file
    second.Commit();
    // The temporary registry lives until the end of the statement, long enough to compare the
    // pointer that Find returns into it. Do not keep such a pointer in a variable.
    EXPECT_EQ(DescriptorRegistry(state / "filterhost", log).Find("Orvane Zindle"), nullptr);
    // The lock file stays behind after a commit; it is an expected part of the folder.
    EXPECT_EQ(Files(state / "filterhost"), (std::vector<std::filesystem::path>{".lock", "registry.json"}))
        << "no temporaries left";
}

// The whole file as text. A file that is missing or empty gives an empty string, so the caller
// sees a failed match and not an exception.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Whatever its bytes, a code a plug-in registered is in the file and reads back the same in the
// next instance.
TEST(DescriptorRegistryTest, EveryCodeReachesTheNextInstance) {
    TempFolder state;
    HostLog log;
    {
        DescriptorRegistry first(state.Path(), log);
        // The description of the case is the key, so the descriptions in kCodeCases must differ: a
        // second registration under one key replaces the first.
        for (const CodeCase& c : kCodeCases)
            first.Register(c.what, EveryPlaceOf(c.code), true);
        first.Commit();
    }
    const std::string text = ReadText(state / "registry.json");
    // Reading back alone would not show how a code is spelled in the file. These two lines pin it
    // as 0x and eight hex digits, once as the key of a value and once as the class of an object.
    EXPECT_THAT(text, HasSubstr("\"0x00000000\": {"));
    EXPECT_THAT(text, HasSubstr("\"class\": \"0xFFFEFDFC\""));
    DescriptorRegistry second(state.Path(), log);
    for (const CodeCase& c : kCodeCases) {
        ASSERT_NE(second.Find(c.what), nullptr) << c.what;
        EXPECT_EQ(*second.Find(c.what), EveryPlaceOf(c.code)) << c.what;
    }
}

// A file of four-character codes only, as every earlier host wrote it, reads as it always did.
TEST(DescriptorRegistryTest, AFileOfFourCharacterCodesReadsAsBefore) {
    TempFolder state;
    // Written by hand, so the reader is tested without help from the writer. The two spaces in "Rd
    // " count: a code is exactly four characters, and without them it would not be the key for
    // red.
    state.Write("registry.json", R"({"version": 1, "entries": {"Orvane Zindle": {
        "Znaa": {"enum": {"type": "Znab", "value": "Znac"}},
        "Znae": {"unit": "#Prc", "value": 60.0},
        "Znas": {"object": {"class": "RGBC", "descriptor": {"Rd  ": {"float": 0.8}}}}}}})");
    HostLog log;
    const DescriptorRegistry registry(state.Path(), log);
    const ActionDescriptor* found = registry.Find("Orvane Zindle");
    ASSERT_NE(found, nullptr);
    ActionDescriptor color;
    color.Put(FILTER_KEY_RED, 0.8);
    // The whole descriptor is compared, so a value too many in the result fails the test just as a
    // missing or changed one does.
    ActionDescriptor expected;
    expected.Put(Code("Znaa"), Enumerated{Code("Znab"), Code("Znac")});
    expected.Put(Code("Znae"), UnitFloat{FILTER_UNIT_PERCENT, 60.0});
    expected.Put(Code("Znas"),
                 DescriptorObject{FILTER_CLASS_RGB_COLOR, std::make_shared<const ActionDescriptor>(color)});
    EXPECT_EQ(*found, expected);
}

TEST(DescriptorRegistryTest, ACorruptFileIsMovedAsideAndTheRegistryStartsEmpty) {
    // Four ways to be corrupt: broken syntax, an unknown version, a value of the wrong type and a
    // number out of range. The first text is 27 characters long, so its error is reported at
    // column 28, just past the end. 1e999 is valid JSON but beyond the largest double, about
    // 1.8e308.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"version\": 1, \"entries\": {", "parse error at line 1, column 28"},
        {"{\"version\": 9, \"entries\": {}}", "/version: expected 1"},
        {"{\"version\": 1, \"entries\": {\"K\": {\"ZnFs\": {\"int\": \"x\"}}}}",
         "/entries/K/ZnFs/int: expected an integer"},
        {"{\"version\": 1, \"entries\": {\"K\": {\"ZnEt\": {\"float\": 1e999}}}}", "number overflow parsing '1e999'"},
    };
    for (const auto& c : cases) {
        TempFolder state;
        const auto file = state.Write("registry.json", c.text);
        HostLog log;
        // Only the constructor runs under the capture, so the message must come from loading the
        // file. The capture has to be ended before the next case starts one, as googletest allows
        // one at a time.
        testing::internal::CaptureStderr();
        DescriptorRegistry registry(state.Path(), log);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, HasSubstr(file.string() + ": corrupt registry (")) << c.text;
        EXPECT_THAT(said, HasSubstr(c.message)) << c.text;
        // Only the fixed part of the new name is checked; what follows the last dash is left open.
        EXPECT_THAT(said, HasSubstr("moved aside to " + file.string() + ".corrupt-")) << c.text;

        const auto files = Files(state.Path());
        // Exactly one file means that the old name is free again and that loading wrote neither a
        // lock file nor a fresh registry.
        ASSERT_EQ(files.size(), 1u) << c.text;
        EXPECT_THAT(files[0].string(), HasSubstr("registry.json.corrupt-"));
        std::ifstream kept(state.Path() / files[0]);
        std::ostringstream text;
        text << kept.rdbuf();
        EXPECT_EQ(text.str(), c.text) << "the corrupt file is kept as it was";

        // After the move the registry works as if there had been no file: the entry is committed
        // to a new registry.json, and another instance reads it from there.
        registry.Register("Orvane Zindle", Settings(3), true);
        registry.Commit();
        EXPECT_EQ(*DescriptorRegistry(state.Path(), log).Find("Orvane Zindle"), Settings(3));
    }
}

// A registry.json that cannot be read is never overwritten, and every change that would have
// to reach it says that it did not.
TEST(DescriptorRegistryTest, AFileThatCannotBeReadFailsEveryPersistentChange) {
    namespace fs = std::filesystem;
    // Each case puts something at the path that exists but cannot be read as a registry. The link
    // points to its own name, so following it never ends. Opening a FIFO for reading normally
    // waits for a writer, so a registry that did so would hang this test, not fail it. None of the
    // cases relies on permissions, which would not stop a run as root.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
        const char* reason;
    } cases[] = {
        {"a link loop", [](const fs::path& file) { fs::create_symlink("registry.json", file); }, fs::file_type::symlink,
         "cannot open"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, fs::file_type::directory,
         "a folder, not a file"},
        {"a FIFO", [](const fs::path& file) { mkfifo(file.c_str(), 0600); }, fs::file_type::fifo, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder state;
        const auto file = state / "registry.json";
        c.make(file);
        HostLog log;
        testing::internal::CaptureStderr();
        DescriptorRegistry registry(state.Path(), log);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, HasSubstr(file.string() + ": " + c.reason));
        EXPECT_THAT(said, HasSubstr("cannot read the registry"));

        // An entry for this run only does not need the file, so it must not throw, even here.
        registry.Register("Scratch", Settings(1), false);
        // The message is checked as well as the type, hence a catch and not EXPECT_THROW. The
        // ADD_FAILURE covers a call that returns normally.
        try {
            registry.Register("Orvane Zindle", Settings(2), true);
            ADD_FAILURE() << "a change that was not saved was reported as done";
        } catch (const FileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(file.string() + ": the registry is not saved in this run"));
        }
        // Register throws after it has stored the entry, so callers must not take the exception to
        // mean that nothing changed in memory.
        ASSERT_NE(registry.Find("Orvane Zindle"), nullptr) << "kept for this run";
        EXPECT_THROW(registry.Erase("Orvane Zindle"), FileError);
        // symlink_status looks at the link itself; status would follow the loop and fail. The type
        // shows that the path was not replaced by a new file.
        EXPECT_EQ(fs::symlink_status(file).type(), c.type);
        // Unlike a corrupt file, an unreadable one is not moved aside, and no lock file or
        // temporary appears next to it.
        EXPECT_EQ(Files(state.Path()), std::vector<fs::path>{"registry.json"});
    }
}

// A descriptor that JSON cannot hold fails its registration; the value the file held for the
// key, now out of date, leaves it, and other entries are saved as before.
TEST(DescriptorRegistryTest, ADescriptorTheFileCannotHoldIsKeptForThisRunOnly) {
    // JSON has no spelling for NaN or infinity, and its text must be valid Unicode. In the last
    // case the byte 0xE9 opens a three-byte UTF-8 sequence, but the string ends there.
    const struct {
        const char* what;
        ActionDescriptor::Value value;
        const char* message;
    } cases[] = {
        {"not a number", std::nan(""), "cannot be written (not finite)"},
        {"infinite", UnitFloat{FILTER_UNIT_PIXELS, HUGE_VAL}, "cannot be written (not finite)"},
        {"not UTF-8", std::string("Caf\xe9"), "a text is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder state;
        HostLog log;
        DescriptorRegistry registry(state.Path(), log);
        // This good value is committed first, so that the failing registration has an older value
        // in the file to push out.
        registry.Register("Orvane Zindle", Settings(1), true);
        registry.Commit();
        ActionDescriptor bad = Settings(2);
        bad.Put(Code("ZnEt"), c.value);
        try {
            registry.Register("Orvane Zindle", bad, true);
            ADD_FAILURE() << "a descriptor that was not saved was reported as done";
        } catch (const FileError& error) {
            EXPECT_THAT(error.what(), HasSubstr("cannot write the registry entry \"Orvane Zindle\": "));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
        ASSERT_NE(registry.Find("Orvane Zindle"), nullptr);
        // The new descriptor has replaced Settings(1) in memory although Register threw. One value
        // is compared, not the whole descriptor, because NaN is not equal to itself.
        EXPECT_EQ(*registry.Find("Orvane Zindle")->Find(Code("ZnFs")), ActionDescriptor::Value(int32_t(2)))
            << "kept for this run";

        // The failed entry must not block later ones: this registration and the commit go through
        // without an exception, and the same commit drops the outdated value from the file.
        registry.Register("Other", Settings(3), true);
        registry.Commit();
        DescriptorRegistry next(state.Path(), log);
        EXPECT_EQ(next.Find("Orvane Zindle"), nullptr) << "the older value is out of date";
        ASSERT_NE(next.Find("Other"), nullptr);
        EXPECT_EQ(*next.Find("Other"), Settings(3));
    }
}

TEST(DescriptorRegistryTest, AFolderThatCannotBeWrittenFailsTheRegistration) {
    TempFolder state;
    // An ordinary file stands where the registry wants its folder, so the folder can neither be
    // opened nor created. The constructor accepts this; the first persistent registration reports
    // it, before any commit.
    const auto blocker = state.Write("not-a-folder", "");
    HostLog log;
    DescriptorRegistry registry(blocker, log);
    EXPECT_THROW(registry.Register("Orvane Zindle", Settings(1), true), FileError);
    EXPECT_NE(registry.Find("Orvane Zindle"), nullptr) << "kept for this run";
}

// Each commit merges into what the file holds then: two hosts that read the file at once and
// commit one after the other keep both their entries, and a key one erased stays out.
TEST(DescriptorRegistryTest, ACommitMergesWithWhatTheFileHoldsThen) {
    TempFolder state;
    HostLog log;
    {
        DescriptorRegistry seed(state.Path(), log);
        seed.Register("Gone", Settings(1), true);
        seed.Commit();
    }
    // Both instances load before either commits, so each knows Gone and neither knows the other's
    // new entry.
    DescriptorRegistry first(state.Path(), log);
    DescriptorRegistry second(state.Path(), log);
    first.Register("First", Settings(2), true);
    second.Register("Second", Settings(3), true);
    EXPECT_TRUE(second.Erase("Gone"));
    // The file goes from {Gone} to {Second} and then to {First, Second}. The first host still has
    // Gone in memory from loading, so a commit may write only what its own instance changed;
    // writing all it holds would bring Gone back and lose Second.
    second.Commit();
    first.Commit();
    const DescriptorRegistry after(state.Path(), log);
    ASSERT_NE(after.Find("First"), nullptr);
    ASSERT_NE(after.Find("Second"), nullptr);
    EXPECT_EQ(*after.Find("Second"), Settings(3));
    EXPECT_EQ(after.Find("Gone"), nullptr) << "the erase of the other host holds";
}

// Hosts in other processes commit through the folder's lock: none loses another's entry.
TEST(DescriptorRegistryTest, ProcessesCommittingAtOnceKeepEveryEntry) {
    TempFolder state;
    // 4 processes with 25 commits each make 100 entries, with a key for each pair of process and
    // round, so a lost update shows as a missing key.
    constexpr int kProcesses = 4;
    constexpr int kCommits = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HostLog log;
            for (int n = 0; n < kCommits; ++n) {
                // A new instance in each round loads what the other processes have committed so
                // far, so loading competes with commits as well.
                DescriptorRegistry registry(state.Path(), log);
                registry.Register("P" + std::to_string(p) + "-" + std::to_string(n), Settings(n), true);
                registry.Commit();
            }
            // The child must end here. If it returned from the test, it would destroy its copy of
            // the temporary folder object and go on to run the remaining tests a second time.
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // All children are awaited before the file is read, as an entry could otherwise be missing
        // only because its process was not done. A child killed by a signal fails the next check.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HostLog log;
    const DescriptorRegistry after(state.Path(), log);
    for (int p = 0; p < kProcesses; ++p)
        for (int n = 0; n < kCommits; ++n)
            EXPECT_NE(after.Find("P" + std::to_string(p) + "-" + std::to_string(n)), nullptr) << p << "-" << n;
}

}  // namespace
}  // namespace FilterHost::Testing
