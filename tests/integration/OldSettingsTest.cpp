// Settings stored before the lettering settings existed, in every form the plug-in reads them
// from, against the picture the plug-in of that time drew from them. old-settings/ holds two
// balloons over input.png: word/ (an ellipse with the default text, so its session holds the
// 467-byte parameter block) and lines/ (a rectangle whose text takes several lines and is cut),
// each with a recorded action, the host's session, a registry entry, a preset file and
// output.png, what that balloon was drawn as. Every form must still give that picture byte for
// byte, and what the plug-in writes now must hold every setting it has.
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/ProgramRun.h"
#include "FilterHost/Testing/TempFolder.h"
#include "Zindle/tests/RenderFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zindle;
namespace fs = std::filesystem;
using FilterHost::Testing::ProgramRun;
using FilterHost::Testing::TempFolder;

const fs::path kOld = fs::path(ZINDLE_SOURCE_DIR) / "tests/integration/old-settings";

nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(std::ifstream(path)); }

// The four-character keys of every setting the plug-in has now (all printable).
std::set<std::string> EveryKey() {
    OV::Host::Param::Parameters set;
    BubbleParameters::Define(set);
    std::set<std::string> keys;
    for (const auto& entry : set.entries)
        keys.insert({char(entry.key >> 24), char(entry.key >> 16), char(entry.key >> 8), char(entry.key)});
    return keys;
}

std::set<std::string> KeysOf(const nlohmann::json& descriptor) {
    std::set<std::string> keys;
    for (const auto& [key, value] : descriptor.items())
        keys.insert(key);
    return keys;
}

// The balloon's folder in old-settings/.
class OldSettingsTest : public ::testing::TestWithParam<const char*> {
protected:
    static fs::path Old(const std::string& file) { return kOld / GetParam() / file; }

    // filterhost with a state folder that holds the given files of old-settings/, on input.png.
    FilterHost::Document Run(const std::vector<std::string>& stateFiles, const std::vector<std::string>& words) {
        fs::create_directories(temp / "state");
        for (const std::string& file : stateFiles)
            fs::copy_file(Old(file), temp / "state" / file);
        ProgramRun run;
        run.program = FILTERHOST_BINARY;
        run.arguments = {"--plugins", ZINDLE_PLUGINS_DIR, "--state", (temp / "state").string()};
        run.arguments.insert(run.arguments.end(), words.begin(), words.end());
        run.arguments.insert(run.arguments.end(), {"--no-progress"});
        run.environment.Set("HOME", temp.Path().string())
            .Set("XDG_CONFIG_HOME", (temp / "config").string())
            .PassSanitizerOptions();
        const auto ran = FilterHost::Testing::Run(run);
        EXPECT_EQ(ran.status, 0) << ran.err;
        return ran.status == 0 ? FilterHost::ImageFile::Read(Output()) : FilterHost::Document{};
    }

    std::vector<std::string> Filter(const std::string& command) const {
        return {command, "Zindle", (kOld / "input.png").string(), Output().string()};
    }
    fs::path Output() const { return temp / "output.png"; }

    static FilterHost::Document OldPicture() { return FilterHost::ImageFile::Read(Old("output.png")); }

    TempFolder temp;
};

TEST_P(OldSettingsTest, EveryStoredFormGivesThePictureOfBefore) {
    const std::vector<uint8_t> before = OldPicture().pixels;
    ASSERT_FALSE(before.empty());
    std::vector<std::string> played = Filter("apply");
    played.insert(played.end(), {"--play", Old("action.json").string()});
    const struct {
        const char* what;
        std::vector<std::string> stateFiles;
        std::vector<std::string> words;
    } cases[] = {
        {"a recorded action", {}, played},
        {"the session's parameter block (repeat)", {"com.orvane.zindle.session"}, Filter("repeat")},
        {"the registry's last used settings", {"registry.json"}, Filter("apply")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp / "state");
        EXPECT_EQ(Run(c.stateFiles, c.words).pixels, before);
    }
}

// A preset file of before, read into the settings of now and drawn in process over the input.
TEST_P(OldSettingsTest, AnOldPresetGivesThePictureOfBefore) {
    const FilterHost::Document before = OldPicture();
    const FilterHost::Document input = FilterHost::ImageFile::Read(kOld / "input.png");
    ASSERT_EQ(input.Planes(), 3);
    Testing::TestPlugin plugin;
    const auto set = plugin.NewParameters();
    plugin.DefineParameters(*set);
    set->ReadPreset(Old("preset.txt"));
    const Testing::Rect rect(0, 0, input.height, input.width);
    Testing::TestImage in(plugin, rect, rect, 3, 8);
    in.bytes = input.pixels;
    Testing::TestImage out(plugin, rect, rect, 3, 8);
    plugin.PrepareRender(*set, rect);
    OV::Host::PS::ImageBuffer mask(plugin.Call());
    plugin.Render(*set, *in.View(rect), *out.View(rect), mask, nullptr);
    EXPECT_EQ(out.bytes, before.pixels);
}

// The action recorded now, the registry entry and the session's block hold every setting.
TEST_P(OldSettingsTest, WhatThePluginWritesHoldsEverySetting) {
    std::vector<std::string> words = Filter("apply");
    words.insert(words.end(), {"--play", Old("action.json").string(), "--record", (temp / "new.json").string()});
    Run({}, words);
    EXPECT_EQ(KeysOf(ReadJson(temp / "new.json")["descriptor"]), EveryKey());
    const nlohmann::json registry = ReadJson(temp / "state" / "registry.json")["entries"];
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(KeysOf(registry.begin().value()), EveryKey());
    const auto blockOf = [](const fs::path& session) {
        return ReadJson(session)["parameters"].get<std::string>().size() / 2;
    };
    const size_t later = BubbleParameters::Count - 21;  // each setting after the first 21 adds 24 bytes
    EXPECT_EQ(blockOf(temp / "state" / "com.orvane.zindle.session"),
              blockOf(Old("com.orvane.zindle.session")) + later * 24u);
}

TEST(OldSettings, TheDefaultTextsSessionHoldsThe467ByteBlock) {
    const std::string block = ReadJson(kOld / "word" / "com.orvane.zindle.session")["parameters"].get<std::string>();
    EXPECT_EQ(block.size(), 2u * 467u);
}

INSTANTIATE_TEST_SUITE_P(Balloons, OldSettingsTest, ::testing::Values("word", "lines"));

}  // namespace
