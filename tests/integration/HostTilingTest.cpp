// The real module in a host run in process, as filterhost runs it: the document a run gives does
// not depend on the tiles the host suggests (`--tile`), on either way of reading pixels
// (channel ports, or advanceState alone as with `--without channel-ports`).
#include "FilterHost/Plugins/BundleInfo.h"
#include "FilterHost/Plugins/PluginModule.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Suites/DescriptorServices.h"
#include "FilterHost/Suites/PixelServices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace FilterHost;

constexpr const char* kIdentifier = "com.orvane.zindle";
const std::string kBundle = std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin";
// The balloon of the samples: a 300 × 170 ellipse with a line of bold text, crossing many tiles.
const std::string kBalloon = std::string(ZINDLE_SOURCE_DIR) + "/samples/hello-balloon.json";

// A 400 × 300 document of random samples in each depth's range.
Document NoiseDocument(int16_t mode, int32_t colorPlanes, int32_t depth) {
    Document doc;
    doc.width = 400;
    doc.height = 300;
    doc.mode = mode;
    doc.colorPlanes = colorPlanes;
    doc.depth = depth;
    doc.pixels.resize(doc.RowBytes() * size_t(doc.height));
    std::mt19937 random{uint32_t(mode)};
    for (size_t at = 0; at < doc.pixels.size(); at += doc.SampleBytes()) {
        const uint32_t value = uint32_t(random());  // mt19937 yields 32 bits
        if (depth == 8) {
            doc.pixels[at] = uint8_t(value);
        } else if (depth == 16) {
            const auto sample = uint16_t(value % 32769);
            std::memcpy(&doc.pixels[at], &sample, sizeof sample);
        } else {
            const float sample = float(value % 1001) / 1000.0f;
            std::memcpy(&doc.pixels[at], &sample, sizeof sample);
        }
    }
    return doc;
}

// A selection away from the image's corner, so that the filter rectangle and the host's tiles
// start at an odd place.
void SelectInside(Document& doc) {
    doc.selection.emplace(size_t(doc.width) * size_t(doc.height), uint8_t(0));
    for (int32_t y = 9; y < 287; ++y)
        for (int32_t x = 13; x < 381; ++x)
            (*doc.selection)[size_t(y) * size_t(doc.width) + size_t(x)] = 255;
}

class HostTiling : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("zindle-host-tiling-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
    }
    void TearDown() override { fs::remove_all(folder); }

    // `apply` with the balloon played back, tiles of width × height suggested (0 × 0: none).
    Document Apply(const Document& input, bool channelPorts, int32_t width, int32_t height) {
        HostOptions options;
        options.progress = false;
        options.playFile = kBalloon;
        options.tileWidth = width;
        options.tileHeight = height;
        if (!channelPorts)
            options.without.insert(HostFeature::ChannelPorts);
        HostLog log;
        PluginHost host(PluginModule::Load(BundleInfo::Read(kBundle)), options, log);
        DescriptorServices descriptors(host, options, folder / "state", log,
                                       DescriptorServices::PlayFile(options, kIdentifier));
        PixelServices pixels(host, options, log);
        RunOutcome outcome = host.Run(input, true);
        EXPECT_EQ(outcome.result, FILTER_OK) << PluginHost::StageName(outcome.stage) << ": " << outcome.errorText;
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
        return std::move(outcome.output);
    }

    fs::path folder;
};

TEST_F(HostTiling, SuggestedTilesGiveTheDocumentOfTheDefaultTiling) {
    struct Case {
        const char* what;
        Document input;
    };
    Case cases[] = {{"RGB 8", NoiseDocument(FILTER_MODE_RGB, 3, 8)},
                    {"RGB 16, selection", NoiseDocument(FILTER_MODE_RGB48, 3, 16)},
                    {"gray 32", NoiseDocument(FILTER_MODE_GRAY32, 1, 32)}};
    SelectInside(cases[1].input);
    for (const Case& c : cases)
        for (bool channelPorts : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (channelPorts ? ", channel ports" : ", advanceState"));
            const Document byDefault = Apply(c.input, channelPorts, 0, 0);
            ASSERT_EQ(byDefault.pixels.size(), c.input.pixels.size());
            EXPECT_NE(byDefault.pixels, c.input.pixels);
            for (const auto& [width, height] : {std::pair{37, 53}, std::pair{64, 48}})
                EXPECT_TRUE(Apply(c.input, channelPorts, width, height).pixels == byDefault.pixels)
                    << "tiles " << width << " x " << height;
        }
}

// Both ways of reading pixels give the same document.
TEST_F(HostTiling, ChannelPortsAndAdvanceStateGiveTheSameDocument) {
    const Document input = NoiseDocument(FILTER_MODE_RGB, 3, 8);
    EXPECT_TRUE(Apply(input, true, 64, 48).pixels == Apply(input, false, 0, 0).pixels);
}

}  // namespace
