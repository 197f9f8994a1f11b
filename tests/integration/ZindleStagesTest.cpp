// The Zindle module through the filterhost program: stage sequences across invocations and
// processes, the places its settings persist, every document mode on both ways of reading
// pixels, and the failures a run must report instead of writing wrong pixels.
#include "FilterHost/Documents/ColorConversion.h"
#include "FilterHost/Documents/ModeConversion.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/Testing/ProgramRun.h"
#include "FilterHost/Testing/TempFolder.h"
#include "ZindleVersion.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

namespace FilterHost::Testing {
namespace {

namespace fs = std::filesystem;

const std::string kZindle = std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin";
constexpr const char* kIdentifier = "com.orvane.zindle";

// The balloon of these tests on a 120 × 90 image: a 60 × 50 ellipse from (30, 18), so its
// centre is (60, 43), filled with (0.8, 0.4, 0.2), with no text and the pointer's tip at
// (96, 81). The corners of the image's left half are far from all of it.
constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 90;
constexpr int32_t kCentreX = 60;
constexpr int32_t kCentreY = 43;
const std::vector<std::pair<int32_t, int32_t>> kFarPixels = {{2, 2}, {2, 87}, {40, 88}, {5, 60}};
constexpr double kFill[3] = {0.8, 0.4, 0.2};

nlohmann::json Color(double red, double green, double blue) {
    return {
        {"object",
         {{"class", "RGBC"},
          {"descriptor", {{"Rd  ", {{"float", red}}}, {"Grn ", {{"float", green}}}, {"Bl  ", {{"float", blue}}}}}}}};
}

nlohmann::json Percent(double value) { return {{"unit", "#Prc"}, {"value", value}}; }

std::string BalloonAction() {
    nlohmann::ordered_json descriptor;
    descriptor["Znae"] = Percent(60);
    descriptor["Znaf"] = Percent(50);
    descriptor["Znas"] = Color(kFill[0], kFill[1], kFill[2]);
    descriptor["Znak"] = {{"text", ""}};
    descriptor["Znam"] = Percent(25);
    descriptor["Znan"] = Percent(20);
    descriptor["Znap"] = Percent(80);
    descriptor["Znaq"] = Percent(90);
    nlohmann::ordered_json action;
    action["plugin"] = kIdentifier;
    action["descriptor"] = descriptor;
    return action.dump(2);
}

// Sample (x, y, plane) of a document as a number: 8 and 16-bit integers.
double SampleOf(const Document& doc, int32_t x, int32_t y, int32_t plane) {
    const uint8_t* at = doc.Row(y) + (size_t(x) * size_t(doc.Planes()) + size_t(plane)) * doc.SampleBytes();
    if (doc.depth == 16) {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    return *at;
}

// A run on a machine without a display.
void WithoutDisplay(ProgramRun& run) { run.environment.Unset("DISPLAY").Unset("XAUTHORITY"); }

class ZindleStages : public ::testing::Test {
protected:
    void SetUp() override {
        ImageFile::Write(PatternDocument(kWidth, kHeight), temp / "in.png");
        temp.Write("balloon.json", BalloonAction());
    }

    // filterhost in a clean environment: the test's display (or none, when it starts its own),
    // the test's folder as home and config folder, the given state folder. A sanitizer build's
    // settings pass on; the toolkit's accessibility bridge, of no use in a batch run, stays off
    // (its D-Bus connection is still allocated at exit).
    ProgramResult Run(const std::string& state, const std::vector<std::string>& words,
                      const std::function<void(ProgramRun&)>& change = {}) {
        ProgramRun run;
        run.program = FILTERHOST_BINARY;
        run.arguments = {"--plugins", ZINDLE_PLUGINS_DIR, "--state", (temp / state).string()};
        run.arguments.insert(run.arguments.end(), words.begin(), words.end());
        run.arguments.push_back("--no-progress");
        run.environment.Set("NO_AT_BRIDGE", "1")
            .Set("HOME", temp.Path().string())
            .Set("XDG_CONFIG_HOME", Config().string())
            .Pass("DISPLAY")
            .Pass("XAUTHORITY")
            .PassSanitizerOptions();
        if (change)
            change(run);
        return FilterHost::Testing::Run(run);
    }

    // command (apply or repeat) on in.png into output, which it reads back.
    Document Filter(const std::string& state, const std::string& command, const std::string& output,
                    std::vector<std::string> options = {}) {
        return FilterImage("in.png", state, command, output, std::move(options));
    }
    // command on the image input of the test's folder into output, which it reads back.
    Document FilterImage(const std::string& input, const std::string& state, const std::string& command,
                         const std::string& output, std::vector<std::string> options) {
        options.insert(options.begin(), {command, kZindle, Path(input), Path(output)});
        const ProgramResult ran = Run(state, options);
        EXPECT_EQ(ran.status, 0) << ran.err;
        return ran.status == 0 ? ImageFile::Read(temp / output) : Document{};
    }

    std::string In() const { return Path("in.png"); }
    std::string Balloon() const { return Path("balloon.json"); }
    std::string Path(const std::string& name) const { return (temp / name).string(); }
    fs::path Config() const { return temp / "config"; }

    TempFolder temp;
};

bool SamePixels(const Document& a, const Document& b) { return !a.pixels.empty() && a.pixels == b.pixels; }

// A D-Bus session bus of the test's own, on which the toolkit's accessibility bridge in
// filterhost and the dialog's user (dialog_user.py) find the same accessibility bus; it ends
// with the object.
class SessionBus {
public:
    SessionBus() {
        ProgramRun run;
        run.program = "/usr/bin/dbus-daemon";
        run.arguments = {"--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"};
        const ProgramResult started = FilterHost::Testing::Run(run);
        std::istringstream lines(started.out);
        std::getline(lines, address);
        lines >> pid;
    }
    ~SessionBus() {
        if (pid > 0)
            kill(pid, SIGTERM);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    std::string address;
    pid_t pid = 0;
};

// The bubble dialog on the test's display, driven as a user of a screen reader drives it:
// through the accessibility bus, each control found by its label or name (dialog_user.py says
// how), waiting for the window and each control to be there rather than for a set time.
ProgramResult DriveDialog(const SessionBus& bus, const std::string& home, const std::vector<std::string>& steps) {
    ProgramRun run;
    run.program = std::string(ZINDLE_SOURCE_DIR) + "/tests/integration/dialog_user.py";
    run.arguments = steps;
    run.environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.address).Set("HOME", home).Pass("DISPLAY").Pass("XAUTHORITY");
    run.killAfter = std::chrono::seconds(90);
    return FilterHost::Testing::Run(run);
}

// Chosen from the menu: the user sets the width to 150 and the text to "Hello" and presses OK;
// the file holds what the same settings played back from an action give. Cancelled instead,
// the run ends as cancelled without a file. (One test: the two windows would share the display.)
TEST_F(ZindleStages, DialogEditedThenOkGivesWhatTheSameActionGivesAndCancelWritesNothing) {
    const auto runDialog = [&](const std::string& output, const std::vector<std::string>& steps) {
        const SessionBus bus;
        EXPECT_FALSE(bus.address.empty()) << "no session bus";
        ProgramResult driven;
        std::thread driver([&] { driven = DriveDialog(bus, temp.Path().string(), steps); });
        const ProgramResult ran =
            Run(output, {"apply", kZindle, In(), Path(output + ".png"), "--dialog", "--record", Path(output + ".json")},
                [&](ProgramRun& run) {
                    run.environment.Unset("NO_AT_BRIDGE").Set("DBUS_SESSION_BUS_ADDRESS", bus.address);
                    // The bridge's leaks are told from ours by their full stacks (scripts/lsan.supp).
                    if (const char* leaks = std::getenv("LSAN_OPTIONS"))
                        run.environment.Set("LSAN_OPTIONS", std::string(leaks) + ":fast_unwind_on_malloc=0");
                    run.killAfter = std::chrono::seconds(60);
                });
        driver.join();
        EXPECT_EQ(driven.status, 0) << driven.err;
        return ran;
    };

    const ProgramResult confirmed = runDialog("confirmed", {"field:Width=150", "field:Text=Hello", "press:OK"});
    ASSERT_EQ(confirmed.status, 0) << confirmed.err;
    nlohmann::ordered_json action;
    action["plugin"] = kIdentifier;
    action["descriptor"]["Znae"] = Percent(150);
    action["descriptor"]["Znak"] = {{"text", "Hello"}};
    temp.Write("edited.json", action.dump(2));
    const Document played =
        Filter("played", "apply", "played.png", {"--play", Path("edited.json"), "--record", Path("played.json")});
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(temp / "confirmed.json")),
              nlohmann::json::parse(std::ifstream(temp / "played.json")));
    const Document edited = ImageFile::Read(temp / "confirmed.png");
    EXPECT_TRUE(SamePixels(edited, played));
    EXPECT_NE(edited.pixels, Filter("defaults", "apply", "defaults.png").pixels);

    const ProgramResult cancelled = runDialog("cancelled", {"field:Width=150", "press:Cancel"});
    EXPECT_EQ(cancelled.status, 3) << cancelled.err;
    EXPECT_FALSE(fs::exists(temp / "cancelled.png"));
}

// No display, no Xvfb on the path, no --no-xvfb: apply, repeat and a batch draw the balloon as
// a run with a display does.
TEST_F(ZindleStages, WithoutAnyDisplayApplyRepeatAndBatchDrawTheBalloon) {
    const auto noServer = [](ProgramRun& run) {
        WithoutDisplay(run);
        run.environment.Set("PATH", "/nonexistent");
    };
    const Document withDisplay = Filter("shown", "apply", "shown.png", {"--play", Balloon()});
    const ProgramResult applied =
        Run("state", {"apply", kZindle, In(), Path("applied.png"), "--play", Balloon()}, noServer);
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "applied.png"), withDisplay));
    const ProgramResult repeated = Run("state", {"repeat", kZindle, In(), Path("repeated.png")}, noServer);
    ASSERT_EQ(repeated.status, 0) << repeated.err;
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "repeated.png"), withDisplay));
    fs::create_directory(temp / "batch");
    const ProgramResult batch =
        Run("state", {"apply", kZindle, "--out-dir", Path("batch"), In(), "--play", Balloon()}, noServer);
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "batch" / fs::path(In()).filename()), withDisplay));
}

// A text the balloon has no room for is cut, never silently: the run names the file, the
// plug-in and how many words are missing, still writes the picture and exits 0, and --stats
// counts the warning. A text that fits says nothing.
TEST_F(ZindleStages, TextThatDoesNotFitIsReportedForEachFile) {
    const auto withText = [&](const std::string& name, const std::string& text) {
        nlohmann::json action = nlohmann::json::parse(BalloonAction());
        action["descriptor"]["Znak"] = {{"text", text}};
        temp.Write(name, action.dump());
        return Path(name);
    };
    const std::string tooLong = withText("long.json", "one two three four five six seven eight nine ten");
    const ProgramResult ran =
        Run("state", {"apply", kZindle, In(), Path("out.png"), "--play", tooLong, "--stats"}, WithoutDisplay);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(fs::exists(temp / "out.png"));
    const std::regex warning(In() + ": Zindle: the text does not fit the balloon; ([1-9]) of 10 words are not drawn");
    EXPECT_TRUE(std::regex_search(ran.err, warning)) << ran.err;
    EXPECT_NE(ran.err.find("\"warnings\":1"), std::string::npos) << ran.err;

    fs::copy_file(In(), temp / "second.png");
    fs::create_directory(temp / "batch");
    const ProgramResult batch =
        Run("state", {"apply", kZindle, "--out-dir", Path("batch"), In(), Path("second.png"), "--play", tooLong});
    EXPECT_EQ(batch.status, 0) << batch.err;
    for (const std::string& file : {In(), Path("second.png")})
        EXPECT_NE(batch.err.find(file + ": Zindle: the text does not fit the balloon"), std::string::npos) << batch.err;

    const ProgramResult fits =
        Run("state", {"apply", kZindle, In(), Path("fits.png"), "--play", withText("short.json", "Hi")});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.err.find("does not fit"), std::string::npos) << fits.err;
}

TEST_F(ZindleStages, RepeatWithoutTheDialogReproducesTheApply) {
    const Document applied = Filter("state", "apply", "applied.png", {"--play", Balloon()});
    const Document repeated = Filter("state", "repeat", "repeated.png");
    EXPECT_TRUE(SamePixels(repeated, applied));
    EXPECT_NE(applied.pixels, ImageFile::Read(In()).pixels);
}

// One process over several images gives each the pixels a run of its own gives, and leaves the
// state (registry, session, recorded action) that the run of the last image leaves.
TEST_F(ZindleStages, ABatchGivesWhatSingleRunsGive) {
    std::vector<std::string> inputs;
    for (int32_t i = 0; i < 3; ++i) {
        inputs.push_back("image-" + std::to_string(i) + ".png");
        ImageFile::Write(PatternDocument(kWidth + 17 * i, kHeight + 9 * i), temp / inputs.back());
    }
    fs::create_directories(temp / "out");
    fs::create_directories(temp / "again");
    std::vector<std::string> batch{"apply",  kZindle,   "--out-dir", Path("out"),
                                   "--play", Balloon(), "--record",  Path("batch.json")};
    for (const std::string& input : inputs)
        batch.push_back(Path(input));
    const ProgramResult ran = Run("batch", batch);
    ASSERT_EQ(ran.status, 0) << ran.err;
    std::vector<Document> singles;
    for (const std::string& input : inputs)
        singles.push_back(FilterImage(input, "single", "apply", "single-" + input,
                                      {"--play", Balloon(), "--record", Path("single.json")}));
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "out" / inputs[i]), singles[i])) << inputs[i];
    EXPECT_EQ(ReadText(temp / "batch.json"), ReadText(temp / "single.json"));

    // The state a batch leaves repeats its filter, in a batch too.
    batch = {"repeat", kZindle, "--out-dir", Path("again"), Path(inputs[2]), Path(inputs[0])};
    ASSERT_EQ(Run("batch", batch).status, 0);
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "again" / inputs[2]), singles[2]));
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "again" / inputs[0]), singles[0]));
}

// prepare makes the data handle, so a repeat before any apply finds one and runs, without a
// dialog (the host asks for none), with the default settings; it leaves a session behind.
TEST_F(ZindleStages, RepeatBeforeAnyApplyRunsWithTheDefaults) {
    const Document repeated = Filter("fresh", "repeat", "repeated.png");
    const Document defaults = Filter("other", "apply", "defaults.png");
    EXPECT_TRUE(SamePixels(repeated, defaults));
    EXPECT_NE(repeated.pixels, ImageFile::Read(In()).pixels);
    EXPECT_TRUE(fs::exists(temp / "fresh" / (std::string(kIdentifier) + ".session")));
}

// Without the registry the settings go to the preferences file, and a fresh state folder (no
// session) takes them from there, both on repeat and on apply without an action.
TEST_F(ZindleStages, PreferencesStandInForAMissingRegistry) {
    const Document applied = Filter("first", "apply", "applied.png", {"--play", Balloon(), "--without", "registry"});
    const fs::path preferences = Config() / (std::string(kIdentifier) + ".json");
    ASSERT_TRUE(fs::exists(preferences));
    const nlohmann::json stored = nlohmann::json::parse(ReadText(preferences));
    EXPECT_EQ(stored["Ellipse Width"], 60.0);
    EXPECT_EQ(stored["Bubble Fill Color"], nlohmann::json::array({0.8, 0.4, 0.2}));
    EXPECT_EQ(stored["Text"], "");
    EXPECT_FALSE(fs::exists(temp / "first" / "registry.json"));

    EXPECT_TRUE(SamePixels(Filter("second", "repeat", "repeated.png", {"--without", "registry"}), applied));
    EXPECT_TRUE(SamePixels(Filter("third", "apply", "again.png", {"--without", "registry"}), applied));
}

TEST_F(ZindleStages, PlayedActionGivesTheSettingsItHolds) {
    const Document played = Filter("first", "apply", "played.png", {"--play", Balloon(), "--record", Path("rec.json")});
    const nlohmann::json recorded = nlohmann::json::parse(ReadText(temp / "rec.json"));
    EXPECT_EQ(recorded["plugin"], kIdentifier);
    EXPECT_EQ(recorded["descriptor"]["Znae"]["value"], 60.0);
    const Document replayed = Filter("second", "apply", "replayed.png", {"--play", Path("rec.json")});
    EXPECT_TRUE(SamePixels(replayed, played));
    // The settings came from the action, not from defaults that happen to look alike.
    EXPECT_FALSE(SamePixels(Filter("third", "apply", "defaults.png"), played));
}

// The host's tiles do not show in the file: odd tile sizes, on both ways of reading pixels, give
// the bytes of the default tiling, for the sample balloon with its text and outline.
// A run that fails, however late, leaves the session, the registry and the recorded action as
// they were; the same run with a good output then changes them.
TEST_F(ZindleStages, AFailedRunLeavesTheStateAsItWas) {
    Filter("state", "apply", "first.png");
    const auto before = FolderContents(temp / "state");
    ASSERT_TRUE(before.contains("registry.json"));
    const struct {
        const char* what;
        std::string output;
        std::vector<std::string> options;
        int status;
    } cases[] = {
        {"an output folder that does not exist", Path("none/out.png"), {}, 2},
        {"a mode the output cannot hold", Path("out.png"), {"--mode", "cmyk"}, 2},
        {"a plug-in error", Path("out.png"), {"--fail-advance-after", "0:-30900"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words{"apply",  kZindle,   In(),       c.output,
                                       "--play", Balloon(), "--record", Path("rec.json")};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const ProgramResult ran = Run("state", words);
        EXPECT_EQ(ran.status, c.status) << ran.err;
        EXPECT_EQ(FolderContents(temp / "state"), before);
        EXPECT_FALSE(fs::exists(c.output));
        EXPECT_FALSE(fs::exists(temp / "rec.json"));
        fs::remove(c.output);
        fs::remove(temp / "rec.json");
    }
    Filter("state", "apply", "out.png", {"--play", Balloon(), "--record", Path("rec.json")});
    EXPECT_NE(FolderContents(temp / "state").at("registry.json"), before.at("registry.json"));
    EXPECT_TRUE(fs::exists(temp / "rec.json"));
}

TEST_F(ZindleStages, TheFileIsTheSameForEveryTileSizeOnBothPaths) {
    ImageFile::Write(PatternDocument(400, 300), temp / "big.png");
    const std::string action = std::string(ZINDLE_SOURCE_DIR) + "/samples/hello-balloon.json";
    const auto filter = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"--play", action});
        return FilterImage("big.png", "state", "apply", "tiled.png", std::move(options));
    };
    const Document reference = filter({});
    EXPECT_NE(reference.pixels, ImageFile::Read(temp / "big.png").pixels);
    for (const char* tile : {"37x53", "64x48", "400x1"})
        for (bool ports : {true, false}) {
            SCOPED_TRACE(std::string(tile) + (ports ? " ports" : " advanceState"));
            std::vector<std::string> options{"--tile", tile};
            if (!ports)
                options.insert(options.end(), {"--without", "channel-ports"});
            EXPECT_TRUE(SamePixels(filter(options), reference));
        }
}

// A second process without the session file still finds the last settings in the registry
// file that the first one kept.
TEST_F(ZindleStages, RegistryCarriesTheSettingsToTheNextProcess) {
    const Document applied = Filter("state", "apply", "applied.png", {"--play", Balloon()});
    ASSERT_TRUE(fs::remove(temp / "state" / (std::string(kIdentifier) + ".session")));
    ASSERT_TRUE(fs::exists(temp / "state" / "registry.json"));
    EXPECT_TRUE(SamePixels(Filter("state", "apply", "later.png"), applied));
    EXPECT_FALSE(fs::exists(Config() / (std::string(kIdentifier) + ".json")));
}

// The body's shape held in a stored parameter block as an index with no item (the first part
// of the block, 24 bytes, the index a little-endian integer in the first 4): the shape's code
// is then 0.
void StoreShapeIndex(const fs::path& session, uint8_t index) {
    nlohmann::json stored = nlohmann::json::parse(ReadText(session));
    std::string hex = stored["parameters"];
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", index);
    hex.replace(0, 8, std::string(digits) + "000000");
    stored["parameters"] = hex;
    std::ofstream(session) << stored.dump();
}

nlohmann::json RegisteredSettings(const fs::path& state) {
    return nlohmann::json::parse(ReadText(state / "registry.json"))["entries"]["Orvane Zindle"];
}

// An action with numbers beyond their ranges (a width of a billion percent, a blue of 9): the run
// draws with the ends of the ranges and keeps its settings in the registry and the recorded
// action, which then hold those ends.
TEST_F(ZindleStages, AnActionBeyondTheRangesIsLimitedAndItsSettingsKept) {
    temp.Write("wild.json", R"({"plugin": "com.orvane.zindle", "descriptor": {
        "Znae": {"unit": "#Prc", "value": 1e9},
        "Znas": {"object": {"class": "RGBC", "descriptor": {"Rd  ": {"float": 0.5}, "Grn ": {"float": 0.5},
                                                            "Bl  ": {"float": 9.0}}}}}})");
    const ProgramResult ran = Run(
        "state", {"apply", kZindle, In(), Path("out.png"), "--play", Path("wild.json"), "--record", Path("rec.json")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const nlohmann::json recorded = nlohmann::json::parse(ReadText(temp / "rec.json"))["descriptor"];
    EXPECT_EQ(recorded["Znae"]["value"], 15000.0);
    EXPECT_EQ(recorded["Znas"]["object"]["descriptor"]["Bl  "]["float"], 1.0);
    EXPECT_EQ(RegisteredSettings(temp / "state"), recorded);
}

// A session whose data handle is empty: the run names the file, goes on as without a data
// handle (prepare makes one) and leaves a usable session behind.
TEST_F(ZindleStages, AnEmptyDataHandleInTheSessionIsTreatedAsNone) {
    const Document applied = Filter("state", "apply", "applied.png", {"--play", Balloon()});
    const fs::path session = temp / "state" / (std::string(kIdentifier) + ".session");
    nlohmann::json stored = nlohmann::json::parse(ReadText(session));
    stored["data"] = "";
    std::ofstream(session) << stored.dump();

    const ProgramResult ran = Run("state", {"repeat", kZindle, In(), Path("repeated.png")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.err.find(session.string() + ": empty data handle ignored"), std::string::npos) << ran.err;
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "repeated.png"), applied));
    EXPECT_NE(nlohmann::json::parse(ReadText(session))["data"], "");
}

// Every allocation failure up to the first run that succeeds: a failed run leaves the registry
// as it was (here: none), and no run saves settings other than the played ones (the start
// stage's block is how finish learns them).
TEST_F(ZindleStages, AnAllocationFailureNeverSavesOtherSettings) {
    int failures = 0;
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE("--fail-alloc-after " + std::to_string(n));
        fs::remove_all(temp / "fresh");
        const ProgramResult ran = Run("fresh", {"apply", kZindle, In(), Path("out.png"), "--play", Balloon(),
                                                "--fail-alloc-after", std::to_string(n)});
        if (ran.status == 0) {
            EXPECT_EQ(RegisteredSettings(temp / "fresh")["Znae"]["value"], 60.0);
            break;
        }
        ++failures;
        EXPECT_EQ(ran.status, 1) << ran.err;
        EXPECT_NE(ran.err.find("out of memory (result -108)"), std::string::npos) << ran.err;
        EXPECT_FALSE(fs::exists(temp / "fresh" / "registry.json"));
    }
    EXPECT_GT(failures, 0);
}

// A shape index out of range in the session's block is limited to the last shape, which goes
// into the action and the registry; the next process starts from what the run used, not from
// what the registry held before it.
TEST_F(ZindleStages, AShapeOutOfRangeBecomesTheLastShape) {
    Filter("state", "apply", "first.png", {"--play", Balloon()});
    const fs::path session = temp / "state" / (std::string(kIdentifier) + ".session");
    ASSERT_TRUE(fs::remove(temp / "state" / "registry.json"));
    StoreShapeIndex(session, 5);
    temp.Write("wider.json",
               R"({"plugin": "com.orvane.zindle", "descriptor": {"Znae": {"unit": "#Prc", "value": 70}}})");

    const ProgramResult ran = Run(
        "state", {"apply", kZindle, In(), Path("out.png"), "--play", Path("wider.json"), "--record", Path("rec.json")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(fs::exists(temp / "out.png"));
    const nlohmann::json recorded = nlohmann::json::parse(ReadText(temp / "rec.json"))["descriptor"];
    EXPECT_EQ(recorded["Znaa"], (nlohmann::json{{"enum", {{"type", "Znab"}, {"value", "Znad"}}}}));
    EXPECT_EQ(recorded["Znae"]["value"], 70.0);
    EXPECT_EQ(RegisteredSettings(temp / "state"), recorded);

    // Without the session, the registry alone gives every setting back.
    ASSERT_TRUE(fs::remove(session));
    const ProgramResult later =
        Run("state", {"apply", kZindle, In(), Path("later.png"), "--record", Path("later.json")});
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(nlohmann::json::parse(ReadText(temp / "later.json"))["descriptor"], recorded);
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "later.png"), ImageFile::Read(temp / "out.png")));
}

// A registry that cannot keep the settings says so to the plug-in (and the user, once), which
// keeps them in the preferences instead; a later process without session or registry starts from them.
TEST_F(ZindleStages, ARegistryThatCannotBeWrittenSendsTheSettingsToThePreferences) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> block;
        int status;
        const char* reason;
    } cases[] = {
        {"a registry file that cannot be read",
         [](const fs::path& state) {
             fs::create_directories(state);
             fs::create_symlink("registry.json", state / "registry.json");
         },
         0, "the registry is not saved in this run"},
        {"a state folder that cannot be made", [](const fs::path& state) { std::ofstream(state) << ""; }, 4,
         "cannot create the state folder"},
    };
    const fs::path preferences = Config() / (std::string(kIdentifier) + ".json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp / "blocked");
        fs::remove_all(temp / "later");
        fs::remove(preferences);
        c.block(temp / "blocked");
        const ProgramResult ran = Run("blocked", {"apply", kZindle, In(), Path("out.png"), "--play", Balloon()});
        EXPECT_EQ(ran.status, c.status) << ran.err;
        EXPECT_NE(ran.err.find(c.reason), std::string::npos) << ran.err;
        EXPECT_EQ(ran.err.find(c.reason), ran.err.rfind(c.reason)) << "said once: " << ran.err;
        ASSERT_TRUE(fs::exists(preferences));
        EXPECT_EQ(nlohmann::json::parse(ReadText(preferences))["Ellipse Width"], 60.0);
        EXPECT_TRUE(SamePixels(Filter("later", "apply", "later.png"), ImageFile::Read(temp / "out.png")));
    }
}

// Playback that ends before every key of the action is read still runs, and says where it
// stopped: an unknown key, a value of the wrong type; a complete action says nothing.
TEST_F(ZindleStages, PlaybackThatStopsEarlyNamesTheFirstKeyNotRead) {
    const struct {
        const char* descriptor;
        const char* warning;
    } cases[] = {
        {R"({"Znae": {"unit": "#Prc", "value": 70}, "Zzzz": {"int": 1}, "Znaf": {"unit": "#Prc", "value": 70}})",
         "read 1 of the action's 3 keys; the first it did not read is 'Zzzz'"},
        {R"({"Znae": {"text": "wide"}, "Znaf": {"unit": "#Prc", "value": 70}})",
         "read 0 of the action's 2 keys; the first it did not read is 'Znae'"},
        {R"({"Znae": {"unit": "#Prc", "value": 70}, "Znaf": {"unit": "#Prc", "value": 70}})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        temp.Write("action.json",
                   std::string(R"({"plugin": "com.orvane.zindle", "descriptor": )") + c.descriptor + "}");
        const ProgramResult ran =
            Run("state", {"apply", kZindle, In(), Path("out.png"), "--play", Path("action.json")});
        EXPECT_EQ(ran.status, 0) << ran.err;
        if (c.warning)
            EXPECT_NE(ran.err.find(std::string("filterhost: playback: the plug-in ") + c.warning), std::string::npos)
                << ran.err;
        else
            EXPECT_EQ(ran.err.find("playback:"), std::string::npos) << ran.err;
    }
}

// The played action is read before the run, so recording into the same file updates it.
TEST_F(ZindleStages, RecordingOverThePlayedActionUpdatesIt) {
    temp.Write("action.json",
               R"({"plugin": "com.orvane.zindle", "descriptor": {"Znae": {"unit": "#Prc", "value": 70}}})");
    const ProgramResult ran = Run("state", {"apply", kZindle, In(), Path("out.png"), "--play", Path("action.json"),
                                            "--record", Path("action.json")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const nlohmann::json recorded = nlohmann::json::parse(ReadText(temp / "action.json"))["descriptor"];
    EXPECT_EQ(recorded["Znae"]["value"], 70.0);
    EXPECT_TRUE(recorded.contains("Znaf"));
}

// The image is the run's product: an action that cannot be recorded does not keep it back.
TEST_F(ZindleStages, RecordingIntoAMissingFolderStillWritesTheImage) {
    const std::string action = Path("no/such/folder/rec.json");
    const ProgramResult ran =
        Run("state", {"apply", kZindle, In(), Path("out.png"), "--play", Balloon(), "--record", action});
    EXPECT_EQ(ran.status, 4) << ran.err;
    EXPECT_NE(ran.err.find(action), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("is written, but the recorded action is not"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(action));
    const Document plain = Filter("other", "apply", "plain.png", {"--play", Balloon()});
    EXPECT_TRUE(SamePixels(ImageFile::Read(temp / "out.png"), plain));
}

TEST_F(ZindleStages, CancelInTheMiddleWritesNoOutput) {
    const ProgramResult ran = Run("state", {"apply", kZindle, In(), Path("out.png"), "--play", Balloon(), "--tile",
                                            "32x32", "--cancel-after", "3"});
    EXPECT_EQ(ran.status, 3) << ran.err;
    EXPECT_FALSE(fs::exists(temp / "out.png"));
}

// Without a display nobody sees a window: the about box goes to standard error, a run that
// would open the dialog is refused, and a host without an error string still filters (the
// plug-in opens no window to filter, so no alert panel can wait for ever).
TEST_F(ZindleStages, NothingWaitsForAWindowWithoutADisplay) {
    const ProgramResult about = Run("state", {"about", kZindle}, WithoutDisplay);
    EXPECT_EQ(about.status, 0) << about.err;
    EXPECT_NE(about.err.find(std::string("Zindle ") + kZindleVersion), std::string::npos) << about.err;
    const ProgramResult dialog = Run("state", {"apply", kZindle, In(), Path("out.png"), "--dialog"}, WithoutDisplay);
    EXPECT_EQ(dialog.status, 2) << dialog.err;
    EXPECT_NE(dialog.err.find("needs a display the user can see"), std::string::npos) << dialog.err;
    EXPECT_FALSE(fs::exists(temp / "out.png"));
    const ProgramResult quiet =
        Run("state", {"apply", kZindle, In(), Path("out.png"), "--without", "error-string"}, WithoutDisplay);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_TRUE(fs::exists(temp / "out.png"));
}

// A conversion the plug-in cannot make without the host's ColorSpace suite ends the run with
// the reason, on both ways of reading pixels, and no output is written.
TEST_F(ZindleStages, ConversionWithoutTheColorSpaceSuiteFailsClearly) {
    for (const char* mode : {"cmyk", "lab"})
        for (bool ports : {true, false}) {
            SCOPED_TRACE(std::string(mode) + (ports ? " ports" : " classic"));
            std::vector<std::string> words = {"apply",   kZindle,  In(), Path("out.tif"), "--play",
                                              Balloon(), "--mode", mode, "--without",     "color-space"};
            if (!ports)
                words.insert(words.end(), {"--without", "channel-ports"});
            const ProgramResult ran = Run("state", words);
            EXPECT_EQ(ran.status, 1);
            EXPECT_NE(ran.err.find(std::string("Cannot convert ") + (mode == std::string("cmyk") ? "CMYK" : "Lab") +
                                   " pixels to RGB: the host offers no colour conversion"),
                      std::string::npos)
                << ran.err;
            EXPECT_FALSE(fs::exists(temp / "out.tif"));
        }
}

// Gray and RGB keep their mode and need no conversion; CMYK and Lab are filtered in RGB and
// converted both ways by the host.
struct ModeCase {
    const char* mode;
    int32_t space;
    int32_t colors;
};

// The fill in the document's space at depth: the effect's bytes (gray their mean, 16 bits
// scaled), converted by the host's formulas where the document is not RGB.
std::vector<double> ExpectedFill(const ModeCase& m, int32_t depth) {
    const auto scaled = [depth](int32_t byte) { return depth == 16 ? double(byte * 32768 / 255) : double(byte); };
    const int32_t r = int32_t(kFill[0] * 255), g = int32_t(kFill[1] * 255), b = int32_t(kFill[2] * 255);
    if (m.space == FILTER_SPACE_GRAY)
        return {scaled((r + g + b) / 3)};
    const ColorConversion::Samples rgb = {scaled(r), scaled(g), scaled(b), 0};
    const ColorConversion::Samples converted = ColorConversion::Convert(FILTER_SPACE_RGB, m.space, depth, rgb);
    return std::vector<double>(converted.begin(), converted.begin() + m.colors);
}

TEST_F(ZindleStages, EveryModeDepthAndTransparencyOnBothPaths) {
    const ModeCase modes[] = {{"gray", FILTER_SPACE_GRAY, 1},
                              {"rgb", FILTER_SPACE_RGB, 3},
                              {"cmyk", FILTER_SPACE_CMYK, 4},
                              {"lab", FILTER_SPACE_LAB, 3}};
    for (const ModeCase& m : modes)
        for (int32_t depth : {8, 16})
            for (bool alpha : {false, true})
                for (bool ports : {true, false}) {
                    SCOPED_TRACE(std::string(m.mode) + " " + std::to_string(depth) + (alpha ? " alpha" : " flat") +
                                 (ports ? " ports" : " classic"));
                    ImageFile::Write(PatternDocument(kWidth, kHeight, 3, depth, alpha), temp / "source.png");
                    const Document document = ModeConversion::Convert(ImageFile::Read(temp / "source.png"), m.mode);
                    std::vector<std::string> words = {"apply",  kZindle,   Path("source.png"), Path("out.tif"),
                                                      "--play", Balloon(), "--mode",           m.mode};
                    if (!ports)
                        words.insert(words.end(), {"--without", "channel-ports"});
                    const ProgramResult ran = Run("state-" + std::string(m.mode), words);
                    ASSERT_EQ(ran.status, 0) << ran.err;
                    const Document out = ImageFile::Read(temp / "out.tif");
                    ASSERT_EQ(out.mode, document.mode);
                    ASSERT_EQ(out.Planes(), document.Planes());
                    // One step of an 8-bit sample, at either depth, for what goes through a
                    // conversion to RGB and back.
                    const bool converted = m.space == FILTER_SPACE_CMYK || m.space == FILTER_SPACE_LAB;
                    const double step = depth == 16 ? 129.0 : 1.0;
                    for (auto [x, y] : kFarPixels)
                        for (int32_t p = 0; p < out.Planes(); ++p)
                            EXPECT_NEAR(SampleOf(out, x, y, p), SampleOf(document, x, y, p), converted ? step : 0.0)
                                << "plane " << p << " at " << x << "," << y;
                    const std::vector<double> fill = ExpectedFill(m, depth);
                    for (int32_t p = 0; p < m.colors; ++p)
                        EXPECT_NEAR(SampleOf(out, kCentreX, kCentreY, p), fill[size_t(p)], step) << "plane " << p;
                    if (alpha) {
                        EXPECT_EQ(SampleOf(out, kCentreX, kCentreY, m.colors), depth == 16 ? 32768 : 255);
                    }
                }
}

}  // namespace
}  // namespace FilterHost::Testing
