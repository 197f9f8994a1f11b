// The module driven by filterhost, as a user runs it: chosen from the menu it says that the
// dialog is not available, and without a display every filter stage says that it needs one.

#include "FilterHost/Document.h"
#include "FilterHost/ImageFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string err;
};

class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("zindle-host-run-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        FilterHost::Document doc;
        doc.width = 24;
        doc.height = 16;
        doc.colorPlanes = 3;
        doc.depth = 8;
        doc.mode = FILTER_MODE_RGB;
        doc.pixels.assign(doc.RowBytes() * size_t(doc.height), 90);
        FilterHost::ImageFile::Write(doc, folder / "in.png");
    }
    void TearDown() override { fs::remove_all(folder); }

    // filterhost with the build's plug-ins, a state folder of the test's own, and environment
    // (DISPLAY comes from the test's private X display unless the prefix takes it away).
    Ran Run(const std::string& arguments, const std::string& prefix = "") {
        const std::string command = prefix + " '" FILTERHOST_BINARY "' --plugins '" ZINDLE_PLUGINS_DIR "' --state '" +
                                    (folder / "state").string() + "' " + arguments + " '" + (folder / "in.png").string() +
                                    "' '" + (folder / "out.png").string() + "' --no-progress 2>'" +
                                    (folder / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        std::ifstream err(folder / "err.txt");
        std::ostringstream text;
        text << err.rdbuf();
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
    }

    fs::path folder;
};

TEST_F(HostRun, ChosenFromTheMenuEndsWithAClearMessageAboutTheDialog) {
    const Ran ran = Run("apply Zindle --dialog");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("the dialog is not available in this build"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

TEST_F(HostRun, WithoutDisplayEveryFilterStageSaysSo) {
    const Ran ran = Run("apply Zindle --no-xvfb", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("No display: the plug-in needs an X display"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

}  // namespace
