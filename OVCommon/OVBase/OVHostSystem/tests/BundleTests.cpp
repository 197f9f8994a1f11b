#include "OVHostSystem/Bundle.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using OV::Host::System::Bundle;
namespace fs = std::filesystem;

struct BundleTest : ::testing::Test {
    // The test's name is part of the path, so the tests of this fixture do not share a tree.
    fs::path folder = fs::temp_directory_path() /
                      ("bundle-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path root = folder / "Zindle.plugin";
    fs::path module = root / "Contents" / "Linux" / "Zindle.so";

    // Just the folders are made. The module file itself never exists, so OfModule has to work from
    // the path alone.
    void SetUp() override { fs::create_directories(module.parent_path()); }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // OfModule reads it.
    void WriteInfo(const std::string& text) { std::ofstream(root / "Contents" / "Info.json") << text; }
};

TEST_F(BundleTest, ModuleThreeLevelsDownGivesRootFolderAndIdentifier) {
    WriteInfo(R"({"identifier": "com.orvane.zindle", "name": "Zindle"})");
    const auto bundle = Bundle::OfModule(module);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->Root(), fs::weakly_canonical(root));
    EXPECT_EQ(bundle->Folder(), fs::weakly_canonical(folder));
    EXPECT_EQ(bundle->Identifier(), "com.orvane.zindle");
}

TEST_F(BundleTest, AnyFailingStepMeansNoBundle) {
    EXPECT_FALSE(Bundle::OfModule(module).has_value());  // no Info.json
    for (const char* info :
         {"{not json", "[]", R"({"name": "Zindle"})", R"({"identifier": 7})", R"({"identifier": ""})"}) {
        SCOPED_TRACE(info);
        WriteInfo(info);
        EXPECT_FALSE(Bundle::OfModule(module).has_value());
    }
    // This path has too few parents to climb from the module to a root.
    EXPECT_FALSE(Bundle::OfModule("/Zindle.so").has_value());
}

TEST(BundleOfThisModule, TestProgramIsNotInsideABundle) { EXPECT_FALSE(Bundle::OfThisModule().has_value()); }

// Linked into the test program, the code's module is the program itself.
TEST(BundleOfThisModule, ThisModuleFileIsTheTestProgram) {
    const auto file = Bundle::ThisModuleFile();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(fs::canonical(*file), fs::canonical("/proc/self/exe"));
}

}  // namespace
