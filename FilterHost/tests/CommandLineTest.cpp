// The filterhost command line: every option lands in its field; malformed lines are usage
// errors.
#include "FilterHost/Base/UsageError.h"
#include "FilterHost/CommandLine/CommandLine.h"

#include <gtest/gtest.h>

namespace FilterHost {
namespace {

std::vector<std::string> Words(std::initializer_list<const char*> words) { return {words.begin(), words.end()}; }

TEST(CommandLineTest, OptionsAnywhereFillTheirFields) {
    const CommandLine line = CommandLine::Parse(Words({
        "--plugins",
        "a",
        "--state=s",
        "apply",
        "P",
        "in.png",
        "--plugins",
        "b",
        "out.png",
        "--tile",
        "64x32",
        "--without",
        "handle-procs",
        "--without=big-document",
        "--fail-alloc-after",
        "3",
        "--cancel-after",
        "0",
        "--fail-advance-after",
        "2:-30900",
        "--sampling",
        "integral",
        "--log",
        "l.txt",
        "--stats",
        "--no-progress",
        "--mask",
        "m.png",
        "--resolution",
        "150.5",
        "--dialog",
        "--play",
        "p.json",
        "--record",
        "r.json",
        "--mode",
        "cmyk",
        "--pick-color",
        "1,2,3",
        "--no-xvfb",
    }));
    EXPECT_EQ(line.command, "apply");
    EXPECT_EQ(line.arguments, Words({"P", "in.png", "out.png"}));
    EXPECT_EQ(line.pluginFolders, (std::vector<std::filesystem::path>{"a", "b"}));
    EXPECT_EQ(line.stateFolder, std::filesystem::path("s"));
    const HostOptions& o = line.options;
    EXPECT_EQ(o.tileWidth, 64);
    EXPECT_EQ(o.tileHeight, 32);
    EXPECT_FALSE(o.Offers(HostFeature::HandleProcs));
    EXPECT_FALSE(o.Offers(HostFeature::BigDocument));
    EXPECT_TRUE(o.Offers(HostFeature::DummyChannels));
    const HostFaults& f = line.faults;
    EXPECT_EQ(f.failAllocAfter, 3);
    EXPECT_EQ(f.cancelAfter, 0);
    ASSERT_TRUE(f.failAdvance);
    EXPECT_EQ(f.failAdvance->after, 2);
    EXPECT_EQ(f.failAdvance->code, FILTER_ERR_HOST_CAPABILITY);
    EXPECT_EQ(o.sampling, FILTER_SAMPLING_INTEGRAL);
    EXPECT_EQ(o.logFile, std::filesystem::path("l.txt"));
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.progress, false);
    EXPECT_EQ(o.maskFile, std::filesystem::path("m.png"));
    EXPECT_EQ(o.resolution, 150.5);
    EXPECT_TRUE(o.dialog);
    EXPECT_EQ(o.playFile, std::filesystem::path("p.json"));
    EXPECT_EQ(o.recordFile, std::filesystem::path("r.json"));
    EXPECT_EQ(o.mode, "cmyk");
    EXPECT_EQ(o.pickColor, "1,2,3");
    EXPECT_TRUE(o.noXvfb);
}

TEST(CommandLineTest, EveryFeatureOfWithoutIsKnown) {
    for (const char* feature :
         {"channel-ports", "color-space", "registry", "descriptors", "properties", "display", "color-picker",
          "dummy-channels", "alternate-layouts", "big-document", "handle-procs", "error-string"})
        EXPECT_TRUE(HostOptions::FeatureNamed(feature)) << feature;
}

TEST(CommandLineTest, MalformedLinesAreUsageErrors) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"frobnicate"},
        {"list", "extra"},
        {"apply", "P", "in.png"},
        {"about"},
        {"list", "--bogus"},
        {"list", "--stats=1"},
        {"list", "--log"},
        {"list", "--tile", "64"},
        {"list", "--tile", "-1x5"},
        {"list", "--tile", "axb"},
        {"list", "--without", "everything"},
        {"list", "--sampling", "half"},
        {"list", "--fail-alloc-after", "-1"},
        {"list", "--cancel-after", "1e3"},
        {"list", "--fail-advance-after", "3"},
        {"list", "--fail-advance-after", "3:0"},
        {"list", "--fail-advance-after", "3:99999"},
        {"list", "--resolution", "0"},
        {"list", "--resolution", "72dpi"},
        {"list", "--mode", "hsv"},
        {"list", "--pick-color", "1,2"},
        {"list", "--pick-color", "1,2,256"},
        {"apply", "P", "in.png", "out.png", "-j", "2"},
        {"apply", "P", "in.png", "out.png", "--overwrite"},
        {"apply", "P", "--out-dir", "d"},
        {"about", "P", "--out-dir", "d"},
        {"apply", "P", "a.png", "--out-dir", "d", "-j", "0"},
        {"apply", "P", "a.png", "--out-dir", "d", "--format", "gif"},
    };
    for (const auto& line : lines)
        EXPECT_THROW(CommandLine::Parse(line), UsageError) << ::testing::PrintToString(line);
}

TEST(CommandLineTest, OutDirTakesAnyNumberOfInputs) {
    const CommandLine line = CommandLine::Parse(Words(
        {"repeat", "P", "a.png", "b.tif", "c.jpg", "--out-dir", "out", "-j", "3", "--format=tif", "--overwrite"}));
    EXPECT_EQ(line.arguments, Words({"P", "a.png", "b.tif", "c.jpg"}));
    EXPECT_EQ(line.batch.outDir, std::filesystem::path("out"));
    EXPECT_EQ(line.batch.jobs, 3u);
    EXPECT_EQ(line.batch.format, "tif");
    EXPECT_TRUE(line.batch.overwrite);
    EXPECT_EQ(CommandLine::Parse(Words({"apply", "P", "a.png", "--out-dir", "o", "-j12"})).batch.jobs, 12u);
    EXPECT_FALSE(CommandLine::Parse(Words({"apply", "P", "a.png", "b.png"})).batch.Active());
}

TEST(CommandLineTest, HelpAsksForTheUsage) {
    EXPECT_TRUE(CommandLine::Parse(Words({"list", "--help"})).command.empty());
    EXPECT_NE(CommandLine::Usage().find("repeat PLUGIN INPUT OUTPUT"), std::string::npos);
}

}  // namespace
}  // namespace FilterHost
