// The built module as a host sees it: its exported symbols, the libraries it loads and its
// entry point.

#include "FilterAPI/FilterRecord.h"
#include "OVHostSystem/Testing/ModuleSymbols.h"
#include "ZindleVersion.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kModule = std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin/Contents/Linux/Zindle.so";

TEST(ZindleModule, ExportsOnlyPluginMain) {
    EXPECT_EQ(OV::Host::System::Testing::DefinedDynamicSymbols(kModule), std::vector<std::string>{"PluginMain"});
}

// Every library the loader brings in with the module, as ldd lists them.
std::string LoadedLibraries(const std::string& module) {
    std::string listing;
    FILE* pipe = popen(("ldd '" + module + "'").c_str(), "r");
    if (!pipe)
        return listing;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe))
        listing += line;
    EXPECT_EQ(pclose(pipe), 0);
    return listing;
}

// The toolkit is the windows object's: loading the module for a filter run loads none of it.
TEST(ZindleModule, LoadsNoToolkit) {
    const std::string listing = LoadedLibraries(kModule);
    EXPECT_NE(listing.find("libpangocairo"), std::string::npos) << listing;
    for (const char* toolkit : {"libwx", "libgtk", "libgdk-3"})
        EXPECT_EQ(listing.find(toolkit), std::string::npos) << toolkit << " in\n" << listing;
}

// The bundle's metadata carries the version the About box shows.
TEST(ZindleModule, BundleInfoNamesTheVersion) {
    std::ifstream file(std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin/Contents/Info.json");
    ASSERT_TRUE(file);
    const nlohmann::json info = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(info.is_object());
    EXPECT_EQ(info.value("version", ""), kZindleVersion);
    EXPECT_EQ(info.value("identifier", ""), "com.orvane.zindle");
}

FilterPluginMainProc EntryOf(const std::string& module) {
    void* loaded = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    return loaded ? reinterpret_cast<FilterPluginMainProc>(dlsym(loaded, FILTER_ENTRY_POINT_NAME)) : nullptr;
}

// Loaded once and kept, as a host keeps its plug-ins: the toolkit libraries its windows pull in
// cannot be unloaded cleanly.
FilterPluginMainProc Entry() {
    static const FilterPluginMainProc entry = EntryOf(kModule);
    return entry;
}

const std::string kAboutText =
    std::string("Zindle: Zindle ") + kZindleVersion + "\nby Orvane\n\nTODO: About text goes here...\n";

// The host's records of one filter call; the error string as text.
struct FilterCall {
    uint8_t errorString[256] = {};
    FilterRecord record{};
    int16_t result = 0;

    FilterCall() {
        record.recordVersion = FILTER_RECORD_VERSION;
        record.errorString = errorString;
    }
    std::string Error() const { return std::string(reinterpret_cast<const char*>(errorString + 1), errorString[0]); }
};

// A host without handle procedures gets the plug-in's data handle from the classic memory
// manager (a block and its bytes, both malloc'd), and disposes of it when done with the plug-in.
struct ClassicDataHandle {
    intptr_t data = 0;

    ~ClassicDataHandle() {
        auto* block = reinterpret_cast<FilterHandleBlock*>(data);
        if (!block || block->magic != FILTER_HANDLE_MAGIC_CLASSIC)
            return;
        std::free(block->data);
        std::free(block);
    }
};

// The parameters stage, then the start stage, which asks for the dialog: the error it ends with.
std::string DialogFailure(FilterPluginMainProc entry) {
    ClassicDataHandle handle;
    intptr_t& data = handle.data;
    FilterCall parameters;
    entry(FILTER_SELECTOR_PARAMETERS, &parameters.record, &data, &parameters.result);
    EXPECT_EQ(parameters.result, 0);
    FilterCall start;
    entry(FILTER_SELECTOR_START, &start.record, &data, &start.result);
    EXPECT_EQ(start.result, FILTER_ERR_STRING);
    return start.Error();
}

struct LoadedModule : ::testing::Test {
    FilterPluginMainProc entry = Entry();

    // The plug-in's messages go to standard error, as without a display they do.
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_NE(entry, nullptr) << dlerror();
    }
};

TEST_F(LoadedModule, AboutShowsTheAboutText) {
    FilterAboutRecord about{nullptr, nullptr, nullptr};
    intptr_t data = 0;
    int16_t result = 0;
    testing::internal::CaptureStderr();
    entry(FILTER_SELECTOR_ABOUT, &about, &data, &result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kAboutText);
    EXPECT_EQ(result, 0);
}

// The dialog runs in the windows object, whose reason for not opening it comes back as the
// stage's error.
TEST_F(LoadedModule, WithoutDisplayTheDialogFailsWithTheReason) {
    EXPECT_EQ(DialogFailure(entry), "No display: the dialog cannot be shown");
}

// A copy of the bundle's module and metadata in a folder of its own, removed with it.
struct BundleCopy {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zindle-module-test-" + std::to_string(getpid()));
    std::filesystem::path module = folder / "Zindle.plugin/Contents/Linux/Zindle.so";

    BundleCopy() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(module.parent_path());
        std::filesystem::copy_file(kModule, module);
        std::filesystem::copy_file(std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin/Contents/Info.json",
                                   folder / "Zindle.plugin/Contents/Info.json");
    }
    ~BundleCopy() { std::filesystem::remove_all(folder); }
};

// A copy of the bundle without the windows object: the dialog fails with the loader's reason,
// and the About text, which has no box to open, goes to standard error as without a display.
TEST_F(LoadedModule, WithoutItsWindowsTheDialogFailsAndAboutPrintsItsText) {
    const BundleCopy bundle;
    const FilterPluginMainProc copy = EntryOf(bundle.module.string());
    ASSERT_NE(copy, nullptr) << dlerror();

    const std::string failure = DialogFailure(copy);
    EXPECT_EQ(failure.rfind("the plug-in's windows cannot be loaded: ", 0), 0u) << failure;
    EXPECT_NE(failure.find("ZindleWindows.so"), std::string::npos) << failure;
    FilterAboutRecord about{nullptr, nullptr, nullptr};
    intptr_t data = 0;
    int16_t result = 0;
    testing::internal::CaptureStderr();
    copy(FILTER_SELECTOR_ABOUT, &about, &data, &result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kAboutText);
    EXPECT_EQ(result, 0);
}

// Without a display a stage that shows no window never asks for one: the parameters stage
// makes the settings, and the about stage, whose box cannot open, prints its text instead; the
// same on every call.
TEST_F(LoadedModule, WithoutDisplayStagesRunAndAboutPrintsItsText) {
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        uint8_t errorString[256] = {};
        FilterRecord record{};
        record.recordVersion = FILTER_RECORD_VERSION;
        record.errorString = errorString;
        ClassicDataHandle handle;
        intptr_t& data = handle.data;
        int16_t result = 0;
        entry(FILTER_SELECTOR_PARAMETERS, &record, &data, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(errorString[0], 0);
        FilterAboutRecord about{nullptr, nullptr, nullptr};
        result = 0;
        testing::internal::CaptureStderr();
        entry(FILTER_SELECTOR_ABOUT, &about, &data, &result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), kAboutText);
        EXPECT_EQ(result, 0);
    }
}

}  // namespace
