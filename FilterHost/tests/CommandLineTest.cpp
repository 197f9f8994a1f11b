// The filterhost command line: every option lands in its field; malformed lines are usage
// errors.
#include "FilterHost/Base/UsageError.h"
#include "FilterHost/CommandLine/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace FilterHost {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Feeds word lists to CommandLine::Parse and checks the fields it fills or the UsageError it
// throws. Words builds the vector of strings that Parse takes, without a program name in front,
// and also builds the expected argument lists. Each parse yields a separate CommandLine, so the
// tests share no state.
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

// These are the spellings --without accepts; a renamed feature fails here with its name in the
// message.
TEST(CommandLineTest, EveryFeatureOfWithoutIsKnown) {
    for (const char* feature :
         {"channel-ports", "color-space", "registry", "descriptors", "properties", "display", "color-picker",
          "dummy-channels", "alternate-layouts", "big-document", "handle-procs", "error-string"})
        EXPECT_TRUE(HostOptions::FeatureNamed(feature)) << feature;
}

TEST(CommandLineTest, MalformedLinesAreUsageErrors) {
    // Each line has one defect. Among them are a missing word (apply without an output), a value
    // given to a flag (--stats=1), a number out of range (256 in a colour, 0 jobs) and a result
    // code of 0, which would not be a failure. The batch options -j and --overwrite are refused
    // without --out-dir, and --out-dir is refused without inputs or with about.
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

// With --out-dir the words after the plug-in are all inputs; without it the last one is the output
// and the batch is not active. The job count may be its own word or be attached, as in -j12.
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

TEST(CommandLineTest, HelpAndVersionAskForATextWhereverTheyStand) {
    const std::vector<std::pair<std::vector<std::string>, CommandLine::Request>> lines = {
        {{"--help"}, CommandLine::Request::Help},
        {{"apply", "P", "-h"}, CommandLine::Request::Help},
        {{"list", "--bogus", "--help"}, CommandLine::Request::Help},
        {{"frobnicate", "--help-testing"}, CommandLine::Request::TestingHelp},
        {{"--version", "apply"}, CommandLine::Request::Version},
    };
    for (const auto& [words, request] : lines) {
        const CommandLine line = CommandLine::Parse(words);
        EXPECT_EQ(line.request, request) << ::testing::PrintToString(words);
        EXPECT_TRUE(line.command.empty());
    }
    EXPECT_EQ(CommandLine::Parse(Words({"list"})).request, CommandLine::Request::Run);
}

// The help shows what users need, grouped; the switches for testing hosts and plug-ins are in
// the testing help only.
TEST(CommandLineTest, TheHelpKeepsTheTestingSwitchesApart) {
    const std::string help = CommandLine::Answer(CommandLine::Request::Help);
    const std::string testing = CommandLine::Answer(CommandLine::Request::TestingHelp);
    for (const char* group : {"commands:\n", "options:\n", "output:\n", "batch (with --out-dir):\n"})
        EXPECT_THAT(help, HasSubstr(group));
    for (const char* option : {"--play FILE", "--record FILE", "--dialog", "--quality 1..100", "--out-dir DIR",
                               "--jobs N", "--shard K/N", "--help-testing", "--version"}) {
        EXPECT_THAT(help, HasSubstr(option));
        EXPECT_THAT(testing, Not(HasSubstr(option)));
    }
    for (const char* option : {"--fail-alloc-after N", "--cancel-after N", "--fail-advance-after N:CODE", "--tile WxH",
                               "--without FEATURE", "--log FILE", "--no-xvfb"}) {
        EXPECT_THAT(testing, HasSubstr(option));
        EXPECT_THAT(help, Not(HasSubstr(option)));
    }
    // One line per option: the help fits a terminal.
    std::istringstream lines(help + testing);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 110u) << line;
}

TEST(CommandLineTest, AUsageErrorNamesWhatIsWrong) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> lines = {
        {{"apply", "P", "in.png", "out.png", "-q", "80"}, "unknown option \"-q\""},
        {{"apply", "P", "in.png", "out.png", "-q80"}, "unknown option \"-q80\""},
        {{"apply", "P", "in.png", "out.png", "--qualty", "80"},
         "unknown option \"--qualty\" (did you mean --quality?)"},
        {{"list", "--verison"}, "unknown option \"--verison\" (did you mean --version?)"},
        {{"list", "--zzzzzzzz"}, "unknown option \"--zzzzzzzz\""},
        {{"aply", "P", "in.png", "out.png"}, "unknown command \"aply\" (did you mean apply?)"},
        {{"apply", "P", "a.png", "--shard", "1/2"}, "need --out-dir"},
    };
    for (const auto& [words, message] : lines) {
        try {
            CommandLine::Parse(words);
            ADD_FAILURE() << ::testing::PrintToString(words) << " is taken";
        } catch (const UsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << ::testing::PrintToString(words);
            if (message.find("did you mean") == std::string::npos) {
                EXPECT_THAT(error.what(), Not(HasSubstr("did you mean")));
            }
        }
    }
}

TEST(CommandLineTest, AShardIsOneOfNPartsCountedFromZero) {
    const auto shardOf = [](const char* value) {
        return CommandLine::Parse(Words({"apply", "P", "a.png", "--out-dir", "o", "--shard", value})).batch.shard;
    };
    const auto first = shardOf("0/1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index, 0u);
    EXPECT_EQ(first->count, 1u);
    const auto last = shardOf("3/4");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->index, 3u);
    EXPECT_EQ(last->count, 4u);
    for (const char* bad : {"4/4", "0/0", "1", "a/2", "-1/2", "1/-2", "1/2/3", "/2", "1/", " 1/2"})
        EXPECT_THROW(shardOf(bad), UsageError) << bad;
}

}  // namespace
}  // namespace FilterHost
