// filterhost end to end with the Passthrough bundle: tiles, state between invocations, every
// fault switch, exit statuses, leak reports, 32-bit rectangles, and bundle errors.
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/Testing/ProgramRun.h"
#include "FilterHost/Testing/TempFolder.h"
#include "ZindleVersion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace FilterHost::Testing {
namespace {

using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

// The path is put together from a build macro, so the tests use the bundle of this build and need
// no installed one. Tests that damage a bundle work on a copy, because this one is shared by the
// whole suite.
const std::string kPassthrough = std::string(ZINDLE_PLUGINS_DIR) + "/Passthrough.plugin";

// GoogleTest builds a new fixture for each test, so each starts with an empty folder that serves
// as home, state folder parent and place for images. Nothing carries over between tests, while
// successive Run calls inside one test share the state folder, which is what the apply-then-repeat
// tests rely on.
class FilterHostCommandTest : public ::testing::Test {
protected:
    // Runs filterhost in a clean environment whose home is the test's folder, on the test's
    // display (without one, filterhost starts its own for the run); change adjusts the run
    // (more environment, an interrupt).
    ProgramResult Run(const std::vector<std::string>& words, const std::function<void(ProgramRun&)>& change = {}) {
        ProgramRun run;
        run.program = FILTERHOST_BINARY;
        run.arguments = {"--state", (temp / "state").string()};
        // The words of the test follow the common --state option, so a test that adds a --state of
        // its own passes the option twice, its own last.
        run.arguments.insert(run.arguments.end(), words.begin(), words.end());
        run.environment.Set("HOME", temp.Path().string()).Pass("DISPLAY").Pass("XAUTHORITY").PassSanitizerOptions();
        // An empty function converts to false, so a plain Run skips this. The change comes after
        // all the defaults and can therefore override them, as the dialog test does when it unsets
        // the DISPLAY passed on above.
        if (change)
            change(run);
        // The qualification is needed: inside the class the plain name Run finds this member and
        // hides the function of the namespace.
        return FilterHost::Testing::Run(run);
    }
    // Captures copies of both strings, because the parameters are references, often to
    // temporaries, and the returned function may be called after those are gone.
    static std::function<void(ProgramRun&)> WithVariable(const std::string& name, const std::string& value) {
        return [=](ProgramRun& run) { run.environment.Set(name, value); };
    }

    // Returns the path as a string, ready for the command line. A test that needs a second image
    // at the same time must give it another name, or it replaces in.png.
    std::string Image(const Document& document, const std::string& name = "in.png") {
        ImageFile::Write(document, temp / name);
        return (temp / name).string();
    }

    // Only names the path and creates nothing, so a file found there was written by a run of the
    // host.
    std::string Output() const { return (temp / "out.png").string(); }

    // Takes the last line of the error stream that holds the figures: from the opening of the
    // object up to the line break, or to the end of the text if there is none, since the count
    // then exceeds what is left and substr cuts it. Without figures the result is a null value,
    // which the test of refused outputs takes as proof that the filter did not run.
    static nlohmann::json StatsOf(const ProgramResult& ran) {
        const size_t at = ran.err.rfind("{\"stages\"");
        return at == std::string::npos ? nlohmann::json()
                                       : nlohmann::json::parse(ran.err.substr(at, ran.err.find('\n', at) - at));
    }

    TempFolder temp;
};

TEST_F(FilterHostCommandTest, ApplyCopiesThroughTilesAndRepeatUsesTheKeptState) {
    const Document input = PatternDocument(300, 200);
    const std::string in = Image(input);
    const ProgramResult applied =
        Run({"apply", kPassthrough, in, Output(), "--tile", "64x48", "--stats", "--no-progress"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(ImageFile::Read(Output()).pixels, input.pixels);
    const nlohmann::json stats = StatsOf(applied);
    // 300 / 64 and 200 / 48 both round up to 5, the last column and row being partial tiles. The
    // byte count below has no such rounding: 300 x 200 pixels of 3 channels are 180000 bytes, so
    // overlapping or skipped tiles would show.
    EXPECT_EQ(stats["tiles"], 5 * 5);
    EXPECT_EQ(stats["bytesWritten"], 300 * 200 * 3);
    EXPECT_TRUE(stats["stages"].contains("startMs"));
    EXPECT_EQ(applied.err.find("leaked"), std::string::npos) << applied.err;

    std::filesystem::remove(Output());
    // Names the plug-in by its name and a search folder instead of its path. The state is still
    // found, because the session file is named after the bundle's identifier and not after the way
    // the bundle was reached.
    const ProgramResult repeated =
        Run({"repeat", "Passthrough", in, Output(), "--plugins", ZINDLE_PLUGINS_DIR, "--stats"});
    ASSERT_EQ(repeated.status, 0) << repeated.err;
    // 300 / 256 rounds up to 2 columns and 200 / 256 to 1 row. The --tile of the first run is not
    // part of the kept state.
    EXPECT_EQ(StatsOf(repeated)["tiles"], 2);  // 256 x 256 tiles without a suggestion
    const nlohmann::json session = nlohmann::json::parse(ReadText(temp / "state/org.filterhost.passthrough.session"));
    EXPECT_EQ(session["data"], "01");
    // The bytes are kept as hex text: 02 00 00 00 is a 32-bit 2 with the low byte first, one for
    // the apply and one for the repeat. A repeat that started from fresh parameters could not
    // reach 2.
    EXPECT_EQ(session["parameters"], "02000000");  // the run counter of both runs
}

TEST_F(FilterHostCommandTest, RepeatWithoutStateEndsWithThePlugInsAnswer) {
    const std::string in = Image(PatternDocument(8, 8));
    // No apply has run in this folder, so there are no parameters to repeat with. The host passes
    // on the plug-in's own message and result code and ends with 1, not with the 2 it uses for its
    // own refusals.
    const ProgramResult ran = Run({"repeat", kPassthrough, in, Output()});
    EXPECT_EQ(ran.status, 1);
    EXPECT_THAT(ran.err, HasSubstr("apply it before repeating it) (result -30100)"));
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(FilterHostCommandTest, ACorruptSessionIsReportedAndIgnored) {
    // Written before the first run, so the host meets the broken file when it looks for the state
    // to repeat.
    temp.Write("state/org.filterhost.passthrough.session", "{ garbage");
    const std::string in = Image(PatternDocument(8, 8));
    const ProgramResult ran = Run({"repeat", kPassthrough, in, Output()});
    EXPECT_EQ(ran.status, 1);
    EXPECT_THAT(ran.err, HasSubstr("corrupt session file ignored"));
    // The same folder must still work for an apply: a broken session costs the kept state but does
    // not block the plug-in.
    EXPECT_EQ(Run({"apply", kPassthrough, in, Output()}).status, 0);
}

TEST_F(FilterHostCommandTest, FaultSwitchesEndTheRunWithTheirStatus) {
    const std::string in = Image(PatternDocument(100, 100));
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* message;
    };
    // The 100 x 100 image in 32 x 32 tiles makes 4 x 4 = 16 tiles, so the counts 2 and 3 stop the
    // filter midway. The value of --fail-advance-after is a count and an error code, and the code
    // comes back in the message, as -4321 shows. The last case names a state folder that does not
    // exist yet, so no parameters from the earlier cases are in it.
    const Case cases[] = {
        {{"--cancel-after", "2"}, 3, "cancelled"},
        {{"--fail-advance-after", "3:-30900"}, 1, "failed in the start stage"},
        {{"--fail-advance-after", "0:-4321"}, 1, "error -4321"},
        {{"--fail-alloc-after", "0", "--state", (temp / "fresh").string()},
         1,
         "failed in the parameters stage: out of memory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{"apply", kPassthrough, in, Output(), "--tile", "32x32"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const ProgramResult ran = Run(words);
        EXPECT_EQ(ran.status, c.status) << c.options[0] << ran.err;
        EXPECT_THAT(ran.err, HasSubstr(c.message)) << c.options[0];
        // No case may create the output, so nothing is removed between them; a file left by one
        // case would make the later ones fail as well.
        EXPECT_FALSE(std::filesystem::exists(Output())) << c.options[0];
    }
}

TEST_F(FilterHostCommandTest, WithoutHandleServicesClassicHandlesAreKept) {
    const std::string in = Image(PatternDocument(16, 16, 1, 16, true));
    // The repeat reads what the apply kept, so the pair shows that parameters held in classic
    // handles survive the way to the session file and back. The order matters, and the assertion
    // stops the test if the apply fails.
    for (const char* command : {"apply", "repeat"}) {
        const ProgramResult ran = Run({command, kPassthrough, in, Output(), "--without", "handle-procs"});
        ASSERT_EQ(ran.status, 0) << ran.err;
    }
    EXPECT_EQ(ImageFile::Read(Output()).pixels, ImageFile::Read(in).pixels);
    const nlohmann::json session = nlohmann::json::parse(ReadText(temp / "state/org.filterhost.passthrough.session"));
    // A 2 with the low byte first: both runs counted, as they do with the handle services present.
    EXPECT_EQ(session["parameters"], "02000000");
}

TEST_F(FilterHostCommandTest, LeaksAndBadFreesAreReported) {
    const std::string in = Image(PatternDocument(8, 8));
    // The variable makes the plug-in misuse its buffers and handles. The reports are diagnostics
    // only: the run still ends with 0, so a caller has to read the error stream to learn of them.
    const ProgramResult ran = Run({"apply", kPassthrough, in, Output()}, WithVariable("PASSTHROUGH_LEAK", "1"));
    EXPECT_EQ(ran.status, 0);
    // Each report names the stage after which it was found. The number of the wrongly freed buffer
    // is left open here, while the leaked buffer below is pinned down to its number, size and
    // lock.
    EXPECT_THAT(ran.err, HasSubstr("after start: bufferProcs.free of buffer #"));
    EXPECT_THAT(ran.err, HasSubstr("which was never allocated"));
    EXPECT_THAT(ran.err, HasSubstr("after start: leaked buffer #1 (1024 bytes, locked)"));
    EXPECT_THAT(ran.err, HasSubstr("after start: leaked handle"));
}

TEST_F(FilterHostCommandTest, WideDocumentsUseThirtyTwoBitRectangles) {
    // 40000 columns exceed 32767, the largest signed 16-bit value, while 2 rows of one channel
    // keep the image small.
    const Document wide = PatternDocument(40000, 2, 1);
    const std::string in = Image(wide);
    const ProgramResult big = Run({"apply", kPassthrough, in, Output(), "--stats"});
    ASSERT_EQ(big.status, 0) << big.err;
    // 80000 bytes, the full width, which is possible only if the plug-in takes its rectangle from
    // the 32-bit fields.
    EXPECT_EQ(StatsOf(big)["bytesWritten"], 40000 * 2);
    EXPECT_EQ(ImageFile::Read(Output()).pixels, wide.pixels);

    // Without the block the plug-in sees the 16-bit filter rectangle, clamped at 32767.
    const ProgramResult small = Run({"apply", kPassthrough, in, Output(), "--stats", "--without", "big-document"});
    ASSERT_EQ(small.status, 0) << small.err;
    // 65534 bytes: the filter stops at column 32767 and leaves the remaining 7233 columns alone.
    // The run still counts as a success, so the byte count is what tells the two cases apart.
    EXPECT_EQ(StatsOf(small)["bytesWritten"], 32767 * 2);
}

TEST_F(FilterHostCommandTest, TheLogHasALinePerCall) {
    const std::string in = Image(PatternDocument(8, 8));
    ASSERT_EQ(Run({"apply", kPassthrough, in, Output(), "--log", (temp / "log.txt").string()}).status, 0);
    const std::string log = ReadText(temp / "log.txt");
    // An 8 x 8 image fits in one tile, hence a single advanceState over the whole rectangle and
    // progress 1 of 1. The lines are looked up one by one, so their presence is checked but not
    // their order.
    for (const char* line :
         {"PluginMain(parameters) -> 0", "handleProcs.new(1) -> handle", "advanceState #1 in=(0,0,8,8)",
          "progressProc(1, 1)", "abortProc #1 -> 0", "PluginMain(finish) -> 0"})
        EXPECT_THAT(log, HasSubstr(line));
}

// How often text occurs in said.
size_t Occurrences(const std::string& said, const std::string& text) {
    size_t count = 0;
    for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + text.size()))
        ++count;
    return count;
}

// A plug-in's warning is one line naming the input as the user gave it and the plug-in, said
// once however many tiles give it, shown as text, and counted by --stats; the run ends as done.
TEST_F(FilterHostCommandTest, APlugInsWarningIsSaidOnceNamingTheInputAndThePlugIn) {
    const struct {
        const char* what;
        std::optional<std::string> warning;
        std::string shown;
        int count;
    } cases[] = {
        {"none", std::nullopt, "", 0},
        {"a warning", "the text does not fit the balloon; 3 of 12 words are not drawn",
         "the text does not fit the balloon; 3 of 12 words are not drawn", 1},
        {"bytes that are not text", "no font \xff\x1b[2J", "no font \\xff\\x1b[2J", 1},
    };
    const Document input = PatternDocument(64, 64);
    const std::string in = Image(input);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Output());
        const ProgramResult ran =
            Run({"apply", kPassthrough, in, Output(), "--tile", "32x32", "--stats"}, [&c](ProgramRun& run) {
                if (c.warning)
                    run.environment.Set("PASSTHROUGH_WARN", *c.warning);
            });
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ImageFile::Read(Output()).pixels, input.pixels);
        EXPECT_EQ(Occurrences(ran.err, ": Passthrough: "), size_t(c.count)) << ran.err;
        if (c.warning) {
            EXPECT_THAT(ran.err, HasSubstr("filterhost: " + in + ": Passthrough: " + c.shown + "\n"));
        }
        EXPECT_EQ(StatsOf(ran)["warnings"], c.count);
    }
}

// Ctrl-C, SIGTERM and SIGHUP cancel the run up to the moment the output is renamed into place:
// in the filter, and once the run figures are printed, while the image is encoded and written.
TEST_F(FilterHostCommandTest, SignalsBeforeTheOutputIsInPlaceLeaveNoFile) {
    struct Case {
        int signal;
        int status;
    };
    const std::string slowInput = Image(PatternDocument(3000, 3000, 1), "slow.png");
    const std::string bigInput = Image(PatternDocument(4000, 3000), "big.png");
    // One-pixel tiles, each logged, keep the filter going well past the signal, which goes once
    // the progress bar shows that the filter runs (a fixed delay can fall before the host has
    // its handlers, in a slow build on a loaded machine).
    const std::vector<std::string> inTheFilter{"apply", kPassthrough, slowInput,   Output(),    "--tile",
                                               "1x1",   "--log",      "/dev/null", "--progress"};
    const std::vector<std::string> whileWriting{"apply", kPassthrough, bigInput, Output(), "--stats"};
    for (const Case& c : {Case{SIGINT, 3}, Case{SIGTERM, 128 + SIGTERM}, Case{SIGHUP, 128 + SIGHUP}}) {
        for (const bool writing : {false, true}) {
            SCOPED_TRACE(std::string(sigabbrev_np(c.signal)) + (writing ? " while writing" : " in the filter"));
            const ProgramResult ran = Run(writing ? whileWriting : inTheFilter, [&](ProgramRun& run) {
                run.interruptSignal = c.signal;
                run.interruptOnError = writing ? "{\"stages\"" : "\r[";
            });
            EXPECT_EQ(ran.status, c.status) << ran.err;
            // Which words say so depends on the moment the signal meets: the plug-in's cancel,
            // or the host's own refusal to put the output in place.
            EXPECT_THAT(ran.err, AnyOf(HasSubstr("cancelled"), HasSubstr("the output is not written")));
            for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
                EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr("out.png")));
        }
    }
}

// The dialog opens on the user's display, never on one of the host's own; without a display it
// is refused before anything starts, whether or not a private one could be. Passthrough's
// dialog is the colour picker: OK writes the output, Cancel ends with 3 and writes nothing.
TEST_F(FilterHostCommandTest, TheDialogNeedsTheUsersDisplay) {
    const std::string in = Image(PatternDocument(8, 8));
    const std::string log = (temp / "run.log").string();
    // --pick-color answers the picker in place of a user, and the log line carries the same 1,2,3
    // back. This run and the cancelled one keep the DISPLAY that Run passes on, so they need one
    // in the environment of the test.
    const ProgramResult shown =
        Run({"apply", kPassthrough, in, Output(), "--dialog", "--pick-color", "1,2,3", "--log", log});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(std::filesystem::exists(Output()));
    EXPECT_THAT(ReadText(log), AllOf(HasSubstr("colorServices(choose 'Passthrough', 0,0,0) -> 0: 1,2,3"),
                                     Not(HasSubstr("started Xvfb"))));
    std::filesystem::remove(Output());
    const ProgramResult cancelled = Run({"apply", kPassthrough, in, Output(), "--dialog", "--pick-color", "cancel"});
    EXPECT_EQ(cancelled.status, 3) << cancelled.err;
    EXPECT_FALSE(std::filesystem::exists(Output()));
    for (const bool noXvfb : {false, true}) {
        SCOPED_TRACE(noXvfb ? "--no-xvfb" : "Xvfb on PATH");
        // Removing a file that is not there returns false and does not throw, so this is fine
        // after the cancelled run, which left no output.
        std::filesystem::remove(Output());
        std::vector<std::string> words{"apply", kPassthrough, in, Output(), "--dialog", "--log", log};
        if (noXvfb)
            words.push_back("--no-xvfb");
        // Works because Run applies the change after it has passed DISPLAY on; set any earlier,
        // the variable would come back.
        const ProgramResult refused = Run(words, [](ProgramRun& run) { run.environment.Unset("DISPLAY"); });
        EXPECT_EQ(refused.status, 2);
        EXPECT_THAT(refused.err, HasSubstr("--dialog needs a display the user can see; DISPLAY is unset"));
        // The first run has already created the log at this path, so there is a file to read even
        // if a refused run never gets as far as opening it.
        EXPECT_THAT(ReadText(log), Not(HasSubstr("started Xvfb")));
        EXPECT_FALSE(std::filesystem::exists(Output()));
    }
}

TEST_F(FilterHostCommandTest, AboutAndListFindTheBundle) {
    EXPECT_EQ(Run({"about", kPassthrough}).status, 0);
    const std::filesystem::path copy = temp / "more/Passthrough.plugin";
    // A recursive copy creates the bundle folder itself but not its parents, so the parent has to
    // exist first.
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy(kPassthrough, copy, std::filesystem::copy_options::recursive);
    // Both folders hold a bundle with the same identifier. The first folder given wins and fills
    // the tab-separated line; the copy is only listed beneath it as shadowed.
    const ProgramResult listed = Run({"list", "--plugins", ZINDLE_PLUGINS_DIR, "--plugins", (temp / "more").string()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_THAT(listed.out, HasSubstr("Passthrough\torg.filterhost.passthrough\t1.0.0\t" + kPassthrough + "\n"));
    EXPECT_THAT(listed.out, HasSubstr("  shadowed: " + copy.string()));
    // With no --plugins on the command line the folders come from the variable, and the copy, now
    // without a rival, is listed itself.
    const ProgramResult viaEnvironment = Run({"list"}, WithVariable("FILTERHOST_PLUGINS", (temp / "more").string()));
    EXPECT_THAT(viaEnvironment.out, HasSubstr(copy.string()));
}

TEST_F(FilterHostCommandTest, ANameInAnotherCaseIsFoundAndANearOneSuggested) {
    EXPECT_EQ(Run({"about", "passthrough", "--plugins", ZINDLE_PLUGINS_DIR}).status, 0);
    const ProgramResult slip = Run({"about", "Pasthrough", "--plugins", ZINDLE_PLUGINS_DIR});
    EXPECT_EQ(slip.status, 2);
    EXPECT_THAT(slip.err, HasSubstr("Pasthrough: no such plug-in in " + std::string(ZINDLE_PLUGINS_DIR)));
    EXPECT_THAT(slip.err, HasSubstr("(did you mean Passthrough?)"));
}

TEST_F(FilterHostCommandTest, ListSaysWhereItLookedWhenNothingIsInstalled) {
    const std::string extra = (temp / "extra").string();
    const ProgramResult listed = Run({"list", "--plugins", extra});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "filterhost: no plug-ins installed; searched " + extra + ":" +
                              (temp / ".local/share/filterhost/plug-ins").string() + "\n");
}

TEST_F(FilterHostCommandTest, HelpAndVersionAnswerAndAUsageErrorSaysItsOneLine) {
    for (const char* help : {"--help", "-h"}) {
        const ProgramResult ran = Run({"apply", help});
        EXPECT_EQ(ran.status, 0) << help;
        EXPECT_THAT(ran.out, AllOf(HasSubstr("commands:"), HasSubstr("--play FILE"), Not(HasSubstr("--fail-"))));
        EXPECT_EQ(ran.err, "") << help;
    }
    const ProgramResult testing = Run({"--help-testing"});
    EXPECT_EQ(testing.status, 0);
    EXPECT_THAT(testing.out, AllOf(HasSubstr("--fail-alloc-after N"), HasSubstr("--cancel-after N")));
    const ProgramResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("filterhost ") + kZindleVersion + "\n");

    const std::string in = Image(PatternDocument(8, 8));
    const ProgramResult unknown = Run({"apply", kPassthrough, in, Output(), "-q", "80"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "filterhost: unknown option \"-q\"\nsee filterhost --help\n");
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(FilterHostCommandTest, UsageAndFileErrorsExitWithTwo) {
    const std::string in = Image(PatternDocument(8, 8));
    // The first bundle has a description that ends inside the JSON object; the second has a
    // well-formed one whose module file does not exist. They fail at different steps of loading.
    temp.Write("Bad.plugin/Contents/Info.json", "{");
    temp.Write("NoModule.plugin/Contents/Info.json",
               R"({"identifier":"x","name":"X","version":"1","entryPoint":"PluginMain","module":"Linux/X.so"})");
    // Opening a FIFO would wait for a writer that never comes.
    const std::string fifo = (temp / "fifo.png").string();
    // An assertion, because without the FIFO the lines below would meet a missing file, which also
    // ends with 2, and would pass without testing anything new.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Building this list also writes rgb-mask.png, which the message check further down uses again
    // by name.
    const std::vector<std::vector<std::string>> lines = {
        {"apply", kPassthrough, in},
        {"apply", kPassthrough, in, Output(), "--tile", "big"},
        {"apply", kPassthrough, (temp / "missing.png").string(), Output()},
        {"apply", kPassthrough, in, (temp / "out.xyz").string()},
        {"apply", kPassthrough, in, Output(), "--mask", (temp / "missing.png").string()},
        {"apply", kPassthrough, in, Output(), "--mask", Image(PatternDocument(8, 8), "rgb-mask.png")},
        {"apply", kPassthrough, fifo, Output()},
        {"apply", kPassthrough, temp.Path().string(), Output()},
        {"apply", kPassthrough, in, Output(), "--mask", fifo},
        {"apply", kPassthrough, in, Output(), "--play", fifo},
        {"apply", (temp / "Nothing.plugin").string(), in, Output()},
        {"apply", (temp / "Bad.plugin").string(), in, Output()},
        {"apply", (temp / "NoModule.plugin").string(), in, Output()},
        {"apply", "NoSuchPlugin", in, Output()},
        {"apply", kPassthrough, in, Output(), "--log", (temp / "no/such/folder/log.txt").string()},
    };
    for (const auto& line : lines) {
        // The limit turns a run that blocks on the FIFO into a failed case: a killed filterhost
        // does not end with 2, and the remaining lines still get their turn.
        const ProgramResult ran = Run(line, [](ProgramRun& run) { run.killAfter = std::chrono::seconds(20); });
        EXPECT_EQ(ran.status, 2) << ::testing::PrintToString(line) << ran.err;
        EXPECT_THAT(ran.err, HasSubstr("filterhost: ")) << ::testing::PrintToString(line);
    }
    // The loop checks only the status and the host's prefix, which would also fit a refusal for
    // the wrong reason. From here on some of the lines run again to check that the message names
    // the file and the actual cause.
    EXPECT_THAT(Run({"apply", (temp / "Bad.plugin").string(), in, Output()}).err,
                HasSubstr((temp / "Bad.plugin/Contents/Info.json").string()));
    EXPECT_THAT(Run({"apply", (temp / "NoModule.plugin").string(), in, Output()}).err,
                HasSubstr("Linux/X.so: the bundle's module is missing"));
    EXPECT_THAT(Run({"apply", kPassthrough, in, Output(), "--mask", (temp / "rgb-mask.png").string()}).err,
                HasSubstr("rgb-mask.png: the mask has 3 colour channels; a mask is a gray image"));
    EXPECT_THAT(Run({"apply", kPassthrough, fifo, Output()}).err, HasSubstr(fifo + ": not a regular file"));
    EXPECT_THAT(Run({"apply", kPassthrough, temp.Path().string(), Output()}).err,
                HasSubstr(temp.Path().string() + ": a folder, not a file"));
}

// A file the host writes for itself (the record, the log) named as another file of the run, or
// an output that is a file the run reads (the action, the mask), by any spelling, would
// overwrite it: refused before anything is read or written.
TEST_F(FilterHostCommandTest, AFileNamedTwiceIsRefusedBeforeTheRun) {
    const std::string in = Image(PatternDocument(8, 8));
    const std::string action =
        temp.Write("action.json", R"({"plugin": "org.filterhost.passthrough", "descriptor": {}})").string();
    const std::string sameOutput = (temp / "sub/../out.png").string();
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--record", Output()}, "--record " + Output() + " is the same file as the output " + Output()},
        {{"--record", sameOutput}, "--record " + sameOutput + " is the same file as the output " + Output()},
        {{"--log", in}, "--log " + in + " is the same file as the input " + in},
        {{"--play", action, "--log", action}, "--log " + action + " is the same file as --play " + action},
        {{"--record", action, "--log", action}, "--log " + action + " is the same file as --record " + action},
        {{"--mask", sameOutput}, "--mask " + sameOutput + " is the same file as the output " + Output()},
        {{"--play", Output()}, "--play " + Output() + " is the same file as the output " + Output()},
    };
    const std::string before = ReadText(in);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> line = {"apply", kPassthrough, in, Output()};
        line.insert(line.end(), c.options.begin(), c.options.end());
        const ProgramResult ran = Run(line);
        EXPECT_EQ(ran.status, 2) << ran.err;
        EXPECT_THAT(ran.err, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(Output()));
        EXPECT_EQ(ReadText(in), before);
        EXPECT_THAT(ReadText(action), HasSubstr("passthrough"));
    }
}

// A batch whose outputs go where its mask lies: the output of the input named like the mask would
// replace it mid-batch, so the run is refused before anything is read; the mask may be an input.
TEST_F(FilterHostCommandTest, ABatchThatWouldWriteOverItsMaskIsRefused) {
    const std::filesystem::path out = temp / "out";
    std::filesystem::create_directories(out);
    const std::string mask = Image(PatternDocument(8, 8, 1), "out/a-mask.png");
    const std::string before = ReadText(mask);
    const std::string first = Image(PatternDocument(8, 8), "first.png");
    const std::string named = Image(PatternDocument(8, 8), "a-mask.png");
    const ProgramResult ran = Run({"apply", kPassthrough, "--out-dir", out.string(), "--mask", mask, first, named});
    EXPECT_EQ(ran.status, 2) << ran.err;
    EXPECT_THAT(ran.err, HasSubstr("--mask " + mask + " is the same file as the output " + mask));
    EXPECT_EQ(ReadText(mask), before);
    EXPECT_FALSE(std::filesystem::exists(out / "first.png"));

    const ProgramResult maskAsInput =
        Run({"apply", kPassthrough, "--out-dir", (temp / "other").string(), "--mask", mask, first, mask},
            [&](ProgramRun&) { std::filesystem::create_directories(temp / "other"); });
    EXPECT_EQ(maskAsInput.status, 0) << maskAsInput.err;
}

// Sets key of a bundle's Info.json to value.
void SetInfo(const std::filesystem::path& bundle, const std::string& key, const nlohmann::json& value) {
    nlohmann::json info = nlohmann::json::parse(ReadText(bundle / "Contents/Info.json"));
    info[key] = value;
    std::ofstream(bundle / "Contents/Info.json") << info.dump();
}

// A bundle that would write outside the state folder, load a file from outside the bundle or
// run what its module does not define is refused before anything runs, naming the file.
TEST_F(FilterHostCommandTest, HostileBundlesAreRefusedBeforeAnythingRuns) {
    // The host names a session after the identifier, inside the state folder. Both bad identifiers
    // would lead to this one place: state/../escaped.session climbs out of the folder, and an
    // absolute path appended to it replaces it. A single check for escaped.session at the end of
    // the loop thus covers both.
    const std::filesystem::path escaped = temp / "escaped";
    // Each damage leaves the rest of the bundle valid, so only the one fault can cause the
    // refusal. The name abort is chosen because it does exist in the process: a symbol lookup that
    // also searches the libraries a module depends on would find it, so the host must ask whether
    // the module itself defines it.
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path& bundle)> damage;
        const char* message;
    } cases[] = {
        {"a relative identifier", [](const auto& bundle) { SetInfo(bundle, "identifier", "../escaped"); },
         "\"identifier\" must be of the reverse-domain form"},
        {"an absolute identifier", [&](const auto& bundle) { SetInfo(bundle, "identifier", escaped.string()); },
         "\"identifier\" must be of the reverse-domain form"},
        {"a module linked from elsewhere",
         [](const auto& bundle) {
             std::filesystem::remove(bundle / "Contents/Linux/Passthrough.so");
             // The link leads to the real module, which would load without trouble; its place
             // outside the bundle is the only reason to refuse it.
             std::filesystem::create_symlink(kPassthrough + "/Contents/Linux/Passthrough.so",
                                             bundle / "Contents/Linux/Passthrough.so");
         },
         "/Contents/Linux/Passthrough.so: the module lies outside its bundle"},
        {"an entry point of the C library", [](const auto& bundle) { SetInfo(bundle, "entryPoint", "abort"); },
         "/Contents/Linux/Passthrough.so: the module does not define the entry point \"abort\""},
        {"a truncated module",
         [](const auto& bundle) { std::filesystem::resize_file(bundle / "Contents/Linux/Passthrough.so", 5000); },
         "/Contents/Linux/Passthrough.so: cannot load the module: the file is truncated"},
    };
    const std::string in = Image(PatternDocument(8, 8));
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case damages a new copy, Hostile1, Hostile2 and so on, so the faults do not add up
        // and the shared bundle stays whole.
        const std::filesystem::path bundle = temp / ("bundles/Hostile" + std::to_string(++number) + ".plugin");
        std::filesystem::create_directories(bundle.parent_path());
        std::filesystem::copy(kPassthrough, bundle, std::filesystem::copy_options::recursive);
        c.damage(bundle);
        const ProgramResult ran = Run({"apply", bundle.string(), in, Output()});
        EXPECT_EQ(ran.status, 2) << ran.err;
        EXPECT_THAT(ran.err, HasSubstr(bundle.string()));
        EXPECT_THAT(ran.err, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(Output()));
        // No run of this test gets far enough to keep state, so the folder must still be missing
        // after every case.
        EXPECT_FALSE(std::filesystem::exists(temp / "state"));
        EXPECT_FALSE(std::filesystem::exists(escaped.string() + ".session"));
    }
}

// An Xvfb that leaves a file beside itself when it runs, and reports no display.
std::filesystem::path MarkingServer(const TempFolder& temp) {
    const std::filesystem::path server = temp.Write("marking/Xvfb", "#!/bin/sh\n: > \"$0.started\"\n");
    std::filesystem::permissions(server, std::filesystem::perms::owner_all);
    return server;
}

// A plug-in whose bundle does not ask for an X display gets none: apply, repeat and a batch run
// with DISPLAY unset, whether or not an Xvfb is on PATH, and start no server.
TEST_F(FilterHostCommandTest, APlugInThatNeedsNoDisplayRunsWithoutOne) {
    const Document input = PatternDocument(16, 16);
    const std::string in = Image(input);
    const std::filesystem::path server = MarkingServer(temp);
    std::filesystem::create_directories(temp / "empty");
    std::filesystem::create_directories(temp / "batch");
    const std::string log = (temp / "run.log").string();
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string output;
    } commands[] = {
        {"apply", {"apply", kPassthrough, in, Output()}, Output()},
        {"repeat", {"repeat", kPassthrough, in, Output()}, Output()},
        {"a batch",
         {"apply", kPassthrough, "--out-dir", (temp / "batch").string(), in},
         (temp / "batch/in.png").string()},
    };
    for (const std::filesystem::path& path : {temp / "empty", server.parent_path()}) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.what) + " with PATH=" + path.string());
            std::filesystem::remove(c.output);
            std::vector<std::string> words = c.words;
            words.insert(words.end(), {"--log", log});
            const ProgramResult ran =
                Run(words, [&path](ProgramRun& run) { run.environment.Unset("DISPLAY").Set("PATH", path.string()); });
            EXPECT_EQ(ran.status, 0) << ran.err;
            EXPECT_EQ(ImageFile::Read(c.output).pixels, input.pixels);
            EXPECT_THAT(ran.err, Not(HasSubstr("display")));
            EXPECT_THAT(ReadText(log), Not(HasSubstr("Xvfb")));
            EXPECT_FALSE(std::filesystem::exists(server.string() + ".started"));
        }
    }
}

// A plug-in whose bundle asks for an X display gets the private server when DISPLAY is unset,
// as before: Xvfb from PATH is started for the run.
TEST_F(FilterHostCommandTest, APlugInThatNeedsADisplayGetsAPrivateOne) {
    const std::filesystem::path bundle = temp / "Drawing.plugin";
    std::filesystem::copy(kPassthrough, bundle, std::filesystem::copy_options::recursive);
    SetInfo(bundle, "needsXDisplay", true);
    const Document input = PatternDocument(16, 16);
    const std::string in = Image(input);
    const std::string log = (temp / "run.log").string();
    const ProgramResult ran = Run({"apply", bundle.string(), in, Output(), "--log", log},
                                  [](ProgramRun& run) { run.environment.Unset("DISPLAY"); });
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ImageFile::Read(Output()).pixels, input.pixels);
    EXPECT_THAT(ReadText(log), HasSubstr("started Xvfb on display :"));

    const std::filesystem::path server = MarkingServer(temp);
    const ProgramResult marked = Run({"apply", bundle.string(), in, Output()}, [&server](ProgramRun& run) {
        run.environment.Unset("DISPLAY").Set("PATH", server.parent_path().string());
    });
    EXPECT_TRUE(std::filesystem::exists(server.string() + ".started")) << marked.err;
}

TEST_F(FilterHostCommandTest, TheMaskSelectsTheFilterRectangle) {
    Document mask = PatternDocument(20, 10, 1);
    // Clears the pattern so that only the block set below selects anything; the pattern document
    // just supplies a gray image of the right size.
    std::fill(mask.pixels.begin(), mask.pixels.end(), uint8_t(0));
    for (int32_t y = 2; y < 5; ++y)
        for (int32_t x = 3; x < 9; ++x)
            mask.Row(y)[x] = 255;
    const std::string in = Image(PatternDocument(20, 10));
    const ProgramResult ran = Run({"apply", kPassthrough, in, Output(), "--mask", Image(mask, "mask.png"), "--stats"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // The block covers columns 3 to 8 and rows 2 to 4, so 6 x 3 pixels of 3 channels make 54
    // bytes, against 600 for the whole image. This count proves the restriction; the pixel
    // comparison below cannot, as a copying filter gives equal images with or without a mask.
    EXPECT_EQ(StatsOf(ran)["bytesWritten"], 6 * 3 * 3);
    EXPECT_EQ(ImageFile::Read(Output()).pixels, ImageFile::Read(in).pixels);
}

TEST_F(FilterHostCommandTest, ActionFilesAreCheckedBeforeAnythingRuns) {
    const std::string in = Image(PatternDocument(8, 8));
    // Well-formed JSON whose unit is one character long. The message gives the path inside the
    // document, so a user can find the entry.
    const auto bad = temp.Write("bad.json", R"({"plugin": "org.filterhost.passthrough",
                                               "descriptor": {"ZnEw": {"unit": "%", "value": 1}}})");
    ProgramResult ran = Run({"apply", kPassthrough, in, Output(), "--play", bad.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_THAT(ran.err, HasSubstr(bad.string() + ": not a valid action file: /descriptor/ZnEw/unit: expected a "
                                                  "four-character code"));
    // A valid action, refused only because its identifier is not that of the plug-in being
    // applied.
    const auto other = temp.Write("other.json", R"({"plugin": "com.example.other", "descriptor": {}})");
    ran = Run({"apply", kPassthrough, in, Output(), "--play", other.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_THAT(ran.err, HasSubstr("the action is for the plug-in \"com.example.other\""));
    EXPECT_FALSE(std::filesystem::exists(Output()));
    // Has to stand before the good action below, whose run succeeds and writes an output.
    EXPECT_FALSE(std::filesystem::exists(temp / "state")) << "nothing ran";

    const auto good = temp.Write("good.json", R"({"plugin": "org.filterhost.passthrough",
                                                 "descriptor": {"ZnFs": {"int": 3}}})");
    EXPECT_EQ(Run({"apply", kPassthrough, in, Output(), "--play", good.string()}).status, 0);
}

// An action's bytes reach the terminal only as text: what is not UTF-8 is shown escaped.
TEST_F(FilterHostCommandTest, InvalidUtf8FromAnActionIsEscapedOnTheTerminal) {
    const std::string in = Image(PatternDocument(8, 8));
    // A plain literal, because a raw string could not hold the escapes. The byte ff cannot occur
    // in UTF-8, and the escape sequence behind it would clear a terminal that received it
    // unchanged.
    const auto bad =
        temp.Write("bad.json", "{\"plugin\": \"org.filterhost.passthrough\", \"descriptor\": {\"\xff\x1b[2J\"");
    const ProgramResult ran = Run({"apply", kPassthrough, in, Output(), "--play", bad.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_THAT(ran.err, HasSubstr(bad.string() + ": not a valid action file"));
    // The doubled backslash stands for the four visible characters \xff in the message. The parser
    // stops at that byte, so the text it quotes ends there.
    EXPECT_THAT(ran.err, HasSubstr("ill-formed UTF-8 byte; last read: '\"\\xff'"));
    EXPECT_EQ(ran.err.find('\xff'), std::string::npos) << ran.err;
}

// The output is the user's product: a session or an action that cannot be written is said with
// its reason and exit status 4, and the output is there all the same.
TEST_F(FilterHostCommandTest, TheOutputIsWrittenWhenTheSessionOrTheActionIsNot) {
    const struct {
        const char* what;
        bool blockState;
        bool record;
        const char* reason;
        const char* missing;
    } cases[] = {
        {"no descriptor to record", false, true, "rec.json: not written, the plug-in recorded no descriptor",
         "the recorded action is not"},
        {"no state folder", true, false, "cannot create the state folder", "the session is not"},
        {"neither", true, true, "rec.json: not written", "the session and the recorded action are not"},
    };
    const Document input = PatternDocument(8, 8);
    const std::string in = Image(input);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases leave different things at this path, a folder or a plain file, and each needs
        // it free. remove_all handles both, and a missing path as well.
        std::filesystem::remove_all(temp / "state");
        std::filesystem::remove(Output());
        // An empty file where the folder belongs makes creating it fail for any user, while taking
        // away permissions would not stop a run as root.
        if (c.blockState)
            temp.Write("state", "");
        std::vector<std::string> words = {"apply", kPassthrough, in, Output()};
        if (c.record)
            words.insert(words.end(), {"--record", (temp / "rec.json").string()});
        const ProgramResult ran = Run(words);
        EXPECT_EQ(ran.status, 4) << ran.err;
        EXPECT_THAT(ran.err, HasSubstr(c.reason));
        EXPECT_THAT(ran.err, HasSubstr("the filter ran and " + Output() + " is written, but " + c.missing));
        // An assertion, so that a missing output is reported as such and is not read by the next
        // line.
        ASSERT_TRUE(std::filesystem::exists(Output()));
        EXPECT_EQ(ImageFile::Read(Output()).pixels, input.pixels);
        EXPECT_FALSE(std::filesystem::exists(temp / "rec.json"));
    }
}

// An output that cannot be written is refused before the filter runs, with exit 2, and nothing
// reaches the state folder.
TEST_F(FilterHostCommandTest, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun) {
    const struct {
        const char* what;
        std::string output;
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {"no such folder",
         (temp / "no/such/out.png").string(),
         {},
         "the folder " + (temp / "no/such").string() + " does not exist"},
        {"a file for a folder",
         (temp / "in.png/out.png").string(),
         {},
         (temp / "in.png").string() + " is not a folder"},
        {"a mode PNG cannot hold", Output(), {"--mode", "cmyk"}, "a PNG file cannot hold"},
        {"a mode JPEG cannot hold", (temp / "out.jpg").string(), {"--mode", "lab"}, "a JPEG file cannot hold"},
        {"no format", (temp / "out.gif").string(), {}, "unknown image file extension \".gif\""},
    };
    // Must exist before the loop: the case of a file for a folder uses in.png as if it were the
    // output's parent folder.
    const std::string in = Image(PatternDocument(8, 8));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words = {"apply", kPassthrough, in, c.output, "--stats"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const ProgramResult ran = Run(words);
        EXPECT_EQ(ran.status, 2) << ran.err;
        EXPECT_THAT(ran.err, HasSubstr(c.output + ": " + c.message));
        // Every run here asks for --stats, so the missing figures mean that the filter was never
        // completed, not that nobody asked for them.
        EXPECT_TRUE(StatsOf(ran).is_null()) << "the filter did not run";
        EXPECT_FALSE(std::filesystem::exists(c.output));
        EXPECT_FALSE(std::filesystem::exists(temp / "state"));
    }
}

// A batch says what it did: an --out-dir that is a file is not a folder, and a batch whose every
// input fails says that no output is written.
TEST_F(FilterHostCommandTest, ABatchSaysWhatItWrote) {
    const std::string in = Image(PatternDocument(8, 8));
    const std::string file = temp.Write("file", "x").string();
    const ProgramResult intoFile = Run({"apply", kPassthrough, "--out-dir", file, in});
    EXPECT_THAT(intoFile.err, HasSubstr("--out-dir " + file + ": not a folder"));
    EXPECT_THAT(Run({"apply", kPassthrough, "--out-dir", (temp / "none").string(), in}).err,
                HasSubstr(": no such folder"));

    const std::filesystem::path out = temp / "out";
    std::filesystem::create_directories(out);
    const std::string broken = temp.Write("broken.png", "not a picture").string();
    const ProgramResult allFailed = Run({"apply", kPassthrough, "--out-dir", out.string(), broken});
    EXPECT_NE(allFailed.status, 0);
    EXPECT_THAT(allFailed.err, HasSubstr("1 of 1 inputs failed; no output is written"));
    const ProgramResult someFailed = Run({"apply", kPassthrough, "--out-dir", out.string(), broken, in});
    EXPECT_THAT(someFailed.err, HasSubstr("1 of 2 inputs failed; the other outputs are written"));
}

// Under a file size limit of 2 KiB (ulimit -f), the write of a large output fails as a full
// disk would, instead of the limit's signal ending the process: a single run says so, and a batch
// writes the small picture, names the large one as failed, and leaves no temporary behind.
TEST_F(FilterHostCommandTest, TheFileSizeLimitFailsTheWriteAndEndsNothing) {
    const auto limited = [](ProgramRun& run) {
        run.arguments.insert(run.arguments.begin(), {"-c", "ulimit -f 2 && exec \"$0\" \"$@\"", run.program});
        run.program = "/bin/sh";
    };
    const std::string large = Image(PatternDocument(600, 400), "large.png");
    const std::string small = Image(PatternDocument(8, 8), "small.png");
    const ProgramResult single = Run({"apply", kPassthrough, large, (temp / "large.tif").string()}, limited);
    EXPECT_NE(single.status, 128 + SIGXFSZ) << single.err;
    EXPECT_NE(single.status, 0);
    EXPECT_THAT(single.err, HasSubstr("File too large"));

    const std::filesystem::path out = temp / "out";
    std::filesystem::create_directories(out);
    const ProgramResult batch =
        Run({"apply", kPassthrough, "--out-dir", out.string(), small, large, "--format", "tif"}, limited);
    EXPECT_THAT(batch.err, HasSubstr("large.tif: cannot write: File too large")) << batch.err;
    EXPECT_NE(batch.status, 0);
    EXPECT_TRUE(std::filesystem::exists(out / "small.tif"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        left.push_back(entry.path().filename().string());
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, Not(::testing::Contains(::testing::StartsWith(".large.tif."))));  // a temporary
    EXPECT_FALSE(std::filesystem::exists(out / "large.tif"));
    EXPECT_FALSE(std::filesystem::exists(temp / "large.tif"));
}

TEST_F(FilterHostCommandTest, ACorruptRegistryIsSetAsideAndTheRunGoesOn) {
    // The array is opened and the object closed at once. That closing brace is the 28th character
    // of the line, which is the column the message must give.
    const auto registry = temp.Write("state/registry.json", "{\"version\": 1, \"entries\": [}");
    const std::string in = Image(PatternDocument(8, 8));
    const ProgramResult ran = Run({"apply", kPassthrough, in, Output()});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_THAT(ran.err, HasSubstr(registry.string() + ": corrupt registry (parse error at line 1, column 28"));
    EXPECT_THAT(ran.err, HasSubstr("moved aside to " + registry.string() + ".corrupt-"));
    // The broken file is moved, not copied, so its contents stay available under the other name,
    // and this run leaves no new registry in its place.
    EXPECT_FALSE(std::filesystem::exists(registry));
    EXPECT_EQ(Run({"apply", kPassthrough, in, Output(), "--without", "registry"}).status, 0);
}

// Runs of two plug-ins at once on one state folder keep each other's registry entries: each
// commit merges into the file under the folder's lock.
TEST_F(FilterHostCommandTest, ConcurrentRunsOfTwoPlugInsKeepBothRegistryEntries) {
    const std::string in = Image(PatternDocument(8, 8));
    // Whether two commits collide depends on timing, so the pair runs several times to give a lost
    // entry more chances to show.
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<ProgramRun> runs;
        // One bundle stands in for two plug-ins: PASSTHROUGH_REGISTER gives each run its own entry
        // name, such as org.filterhost.first0. The outputs are named likewise, so the state folder
        // is all that the two runs both write to.
        for (const char* key : {"org.filterhost.first", "org.filterhost.second"}) {
            const std::string name = std::string(key) + std::to_string(round);
            // The reference holds only until the next emplace_back, which may move the elements;
            // it is not used beyond this pass of the loop.
            ProgramRun& run = runs.emplace_back();
            run.program = FILTERHOST_BINARY;
            run.arguments = {"--state", (temp / "state").string(),        "apply", kPassthrough,
                             in,        (temp / (name + ".png")).string()};
            run.environment.Set("HOME", temp.Path().string()).Set("PASSTHROUGH_REGISTER", name);
        }
        // Sized in advance, so each thread writes to an element of its own and no lock is needed.
        // The index is captured by copy because the loop goes on changing it while the threads
        // run.
        std::vector<ProgramResult> results(runs.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < runs.size(); ++i)
            threads.emplace_back([&, i] { results[i] = FilterHost::Testing::Run(runs[i]); });
        // Joined before the results are read, and before the vector goes away, as destroying a
        // running thread object ends the program.
        for (std::thread& thread : threads)
            thread.join();
        for (const ProgramResult& result : results)
            EXPECT_EQ(result.status, 0) << result.err;
    }
    // Read once, after the last round, so the 12 entries have to survive not only their rival in
    // the same round but every later commit too.
    const nlohmann::json registry = nlohmann::json::parse(ReadText(temp / "state/registry.json"));
    for (int round = 0; round < kRounds; ++round)
        for (const char* key : {"org.filterhost.first", "org.filterhost.second"})
            EXPECT_TRUE(registry["entries"].contains(key + std::to_string(round))) << key << round;
}

}  // namespace
}  // namespace FilterHost::Testing
