// The built module as a host sees it: its exported symbols and its entry point.

#include "FilterAPI/FilterRecord.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kModule = std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin/Contents/Linux/Zindle.so";

std::vector<std::string> DefinedDynamicSymbols() {
    std::vector<std::string> names;
    FILE* pipe = popen(("nm -D --defined-only '" + kModule + "'").c_str(), "r");
    if (!pipe)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        const auto last = text.find_last_of(' ');
        names.push_back(text.substr(last + 1, text.find_last_not_of("\r\n") - last));
    }
    EXPECT_EQ(pclose(pipe), 0);
    return names;
}

TEST(ZindleModule, ExportsOnlyPluginMain) {
    EXPECT_EQ(DefinedDynamicSymbols(), std::vector<std::string>{"PluginMain"});
}

// The bundle's metadata carries the version the About box shows.
TEST(ZindleModule, BundleInfoNamesTheVersion) {
    std::ifstream file(std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin/Contents/Info.json");
    ASSERT_TRUE(file);
    const nlohmann::json info = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(info.is_object());
    EXPECT_EQ(info.value("version", ""), "1.0.5");
    EXPECT_EQ(info.value("identifier", ""), "com.orvane.zindle");
}

// Loaded once and kept, as a host keeps its plug-ins: the toolkit libraries the module
// pulls in cannot be unloaded cleanly.
FilterPluginMainProc Entry() {
    static void* module = dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
    return module ? reinterpret_cast<FilterPluginMainProc>(dlsym(module, FILTER_ENTRY_POINT_NAME)) : nullptr;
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
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Zindle: Zindle 1.0.5\nby Orvane\n\nTODO: About text goes here...\n");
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
        intptr_t data = 0;
        int16_t result = 0;
        entry(FILTER_SELECTOR_PARAMETERS, &record, &data, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(errorString[0], 0);
        FilterAboutRecord about{nullptr, nullptr, nullptr};
        result = 0;
        testing::internal::CaptureStderr();
        entry(FILTER_SELECTOR_ABOUT, &about, &data, &result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Zindle: Zindle 1.0.5\nby Orvane\n\nTODO: About text goes here...\n");
        EXPECT_EQ(result, 0);
    }
}

}  // namespace
