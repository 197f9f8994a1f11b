#include "Zindle/Dialog/PresetFolder.h"

#include "Zindle/Dialog/PresetError.h"
#include "Zindle/Dialog/tests/TemporaryFolder.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "ZindleVersion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

using namespace Zindle;
using Zindle::Testing::TemporaryFolder;

namespace fs = std::filesystem;
using OV::Host::Param::Parameters;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

class PresetFolderTest : public ::testing::Test {
protected:
    PresetFolderTest() { BubbleParameters::Define(set); }
    // The folder a test locked is opened again, so that the temporary folder can go.
    ~PresetFolderTest() override {
        std::error_code ignored;
        fs::permissions(root / "locked", fs::perms::owner_all, ignored);
    }

    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The text of the PresetError that f throws.
    template <class F>
    static std::string ErrorOf(F f) {
        try {
            f();
        } catch (const PresetError& error) {
            return error.what();
        }
        return "no error";
    }

    TemporaryFolder temporary{"PresetFolderTest"};
    const fs::path& root = temporary.Path();
    Parameters set;
};

// A fresh installation: the folder and its missing parents are made, and it lists nothing.
TEST_F(PresetFolderTest, CreateMakesMissingFoldersAndListsNothing) {
    const PresetFolder folder(root / "plug-ins" / "Presets");
    folder.Create();
    EXPECT_TRUE(fs::is_directory(folder.Path()));
    EXPECT_TRUE(folder.Names().empty());
    folder.Create();  // a second time finds it there
}

TEST_F(PresetFolderTest, NamesAreTheVisiblePlainTextFilesWithoutExtension) {
    const PresetFolder folder(root);
    Write(root / "Big.txt", "x");
    Write(root / "small one.txt", "x");
    Write(root / "Big.cfg", "x");
    Write(root / ".hidden.txt", "x");
    Write(root / "notxt", "x");
    fs::create_directory(root / "folder.txt");
    EXPECT_THAT(folder.Names(), UnorderedElementsAre("Big", "small one"));
}

TEST_F(PresetFolderTest, SavePathAddsTxtOnlyWithoutExtension) {
    EXPECT_EQ(PresetFolder::SavePath(root / "Big"), root / "Big.txt");
    EXPECT_EQ(PresetFolder::SavePath(root / "Big.txt"), root / "Big.txt");
    EXPECT_EQ(PresetFolder::SavePath(root / "Big.v2"), root / "Big.v2.txt");
}

// A name that is empty, or that names a folder that is not there (a path separator typed into
// the name), is refused with a reason instead of writing nothing silently.
TEST_F(PresetFolderTest, SavePathRefusesNoNameAndMissingFolder) {
    EXPECT_EQ(ErrorOf([&] { PresetFolder::SavePath(root / ""); }), "The preset needs a name.");
    EXPECT_EQ(ErrorOf([&] { PresetFolder::SavePath(root / ".txt"); }), "The preset needs a name.");
    EXPECT_THAT(ErrorOf([&] { PresetFolder::SavePath(root / "sub/Big"); }),
                HasSubstr("There is no folder \"" + (root / "sub").string() + "\""));
}

TEST_F(PresetFolderTest, SaveWritesThePresetAndReadsBack) {
    set.entries[BubbleParameters::Width].value.SetFloat(321.0);
    PresetFolder::Save(set, root / "Big.txt", "Zindle", kZindleVersion);
    Parameters read;
    BubbleParameters::Define(read);
    read.ReadPreset(root / "Big.txt");
    EXPECT_DOUBLE_EQ(read.entries[BubbleParameters::Width].value.AsFloat(), 321.0);
    EXPECT_THAT(PresetFolder(root).Names(), UnorderedElementsAre("Big"));  // no temporary left
}

// A read-only folder: the save is refused with a message and the preset already there stays.
TEST_F(PresetFolderTest, UnwritableFolderKeepsTheStoredPreset) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path locked = root / "locked";
    fs::create_directory(locked);
    Write(locked / "Big.txt", "Plugin Name: Zindle\n");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THAT(ErrorOf([&] { PresetFolder::Save(set, locked / "Big.txt", "Zindle", kZindleVersion); }),
                HasSubstr("cannot be"));
    EXPECT_EQ(Read(locked / "Big.txt"), "Plugin Name: Zindle\n");
}

// A save that cannot take the place of its target (here a folder of that name) is reported and
// leaves neither a temporary file nor a changed target behind.
TEST_F(PresetFolderTest, SaveThatCannotReplaceItsTargetLeavesNoTrace) {
    fs::create_directory(root / "Big.txt");
    Write(root / "Big.txt" / "inside", "mine");
    EXPECT_THAT(ErrorOf([&] { PresetFolder::Save(set, root / "Big.txt", "Zindle", kZindleVersion); }),
                HasSubstr("The preset cannot be saved as"));
    EXPECT_EQ(Read(root / "Big.txt" / "inside"), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

TEST_F(PresetFolderTest, FileWhereTheFolderShouldBeIsReportedAndKept) {
    Write(root / "Presets", "mine");
    const PresetFolder folder(root / "Presets");
    EXPECT_THAT(ErrorOf([&] { folder.Create(); }), HasSubstr("A file stands where the presets folder"));
    EXPECT_THAT(ErrorOf([&] { folder.Names(); }), HasSubstr("cannot be read"));
    EXPECT_EQ(Read(root / "Presets"), "mine");
}

TEST_F(PresetFolderTest, HugeBinaryOrMissingFilesAreNotPresets) {
    Write(root / "huge.txt", std::string(PresetFolder::kMaxPresetBytes + 1, 'a'));
    Write(root / "binary.txt", std::string("Plugin Name: Zindle\n\0\x01\x02", 23));
    Write(root / "fine.txt", "Plugin Name: Zindle\nEllipse Width: 5\n");
    EXPECT_THAT(ErrorOf([&] { PresetFolder::CheckReadable(root / "huge.txt"); }), HasSubstr("too large"));
    EXPECT_THAT(ErrorOf([&] { PresetFolder::CheckReadable(root / "binary.txt"); }), HasSubstr("binary data"));
    EXPECT_THAT(ErrorOf([&] { PresetFolder::CheckReadable(root / "gone.txt"); }), HasSubstr("cannot be read"));
    EXPECT_EQ(ErrorOf([&] { PresetFolder::CheckReadable(root / "fine.txt"); }), "no error");
}

TEST_F(PresetFolderTest, RemoveDeletesOnlyThatPreset) {
    const PresetFolder folder(root);
    Write(root / "Big.txt", "x");
    Write(root / "Big.cfg", "x");
    EXPECT_TRUE(folder.Remove("Big"));
    EXPECT_FALSE(folder.Remove("Big"));
    EXPECT_TRUE(fs::exists(root / "Big.cfg"));
}

}  // namespace
