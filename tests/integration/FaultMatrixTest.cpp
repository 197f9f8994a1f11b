// Every fault the host can inject into a run of the Zindle module, at every count up to the
// first run that succeeds: each failed run ends with a message that names its stage, writes no
// output and no temporary file, and leaves the state folder as it was before the run or as a
// successful run leaves it; the first run that succeeds writes the bytes of a run without faults.
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/Testing/ProgramRun.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace FilterHost::Testing {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

const std::string kZindle = std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin";
const std::string kBalloon = std::string(ZINDLE_SOURCE_DIR) + "/samples/hello-balloon.json";
// Runs made at once; every count below the first success must fail, so they go in batches.
constexpr int kParallelRuns = 4;
constexpr int kMostCounts = 3000;

struct Fault {
    const char* option;
    const char* suffix;  // after the count
};

struct Case {
    Fault fault;
    bool balloon;  // samples/hello-balloon.json played, else the stored settings (none: defaults)
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.fault.option << (c.balloon ? " with the balloon" : " with the defaults");
}

std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.fault.option + 2) + (info.param.balloon ? "_balloon" : "_defaults");
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// One run of filterhost on the test's image, from a copy of a state folder into a folder of its
// own, and what it left behind.
struct Outcome {
    ProgramResult ran;
    std::optional<std::string> output;  // the output file, when there is one
    Files leftBeside;                   // the output's folder apart from the output
    Files state;
};

class FaultMatrix : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ImageFile::Write(PatternDocument(1000, 800), temp / "in.png");
        // The played balloon starts from the state a run with the defaults left; the defaults
        // start from nothing, as stored settings would replace them.
        if (GetParam().balloon) {
            ASSERT_EQ(Filter("prior", {}, false).ran.status, 0);
        }
        before = FolderContents(PriorState());
    }

    fs::path PriorState() const { return temp / "prior" / "state"; }

    // A run from a copy of the prior state, with the balloon played or not.
    Outcome Filter(const std::string& name, const std::vector<std::string>& fault, bool play) {
        const fs::path folder = temp / name;
        fs::create_directories(folder / "out");
        std::error_code ignored;
        if (folder != temp / "prior")
            fs::copy(PriorState(), folder / "state", ignored);
        const fs::path output = folder / "out" / "out.png";
        ProgramRun run;
        run.program = FILTERHOST_BINARY;
        run.arguments = {"--plugins",
                         ZINDLE_PLUGINS_DIR,
                         "--state",
                         (folder / "state").string(),
                         "apply",
                         kZindle,
                         (temp / "in.png").string(),
                         output.string(),
                         "--no-progress"};
        if (play)
            run.arguments.insert(run.arguments.end(), {"--play", kBalloon});
        run.arguments.insert(run.arguments.end(), fault.begin(), fault.end());
        run.environment.Set("NO_AT_BRIDGE", "1")
            .Set("HOME", folder.string())
            .Pass("DISPLAY")
            .Pass("XAUTHORITY")
            .PassSanitizerOptions();
        Outcome outcome{FilterHost::Testing::Run(run), std::nullopt, FolderContents(folder / "out"),
                        FolderContents(folder / "state")};
        if (outcome.leftBeside.contains("out.png")) {
            outcome.output = outcome.leftBeside["out.png"];
            outcome.leftBeside.erase("out.png");
        }
        return outcome;
    }

    // The runs with counts first to first + kParallelRuns - 1, at the same time.
    std::vector<Outcome> Batch(int first) {
        std::vector<std::future<Outcome>> running;
        for (int n = first; n < first + kParallelRuns; ++n)
            running.push_back(std::async(std::launch::async, [this, n] {
                return Filter("run" + std::to_string(n),
                              {GetParam().fault.option, std::to_string(n) + GetParam().fault.suffix},
                              GetParam().balloon);
            }));
        std::vector<Outcome> outcomes;
        for (auto& run : running)
            outcomes.push_back(run.get());
        return outcomes;
    }

    TempFolder temp;
    Files before;
};

void ExpectFailedCleanly(const Outcome& outcome, const Files& before, const Files& after) {
    static const std::regex stage("(parameters|prepare|start|continue|finish) stage");
    EXPECT_FALSE(outcome.ran.killed) << "it hung";
    EXPECT_TRUE(outcome.ran.status == 1 || outcome.ran.status == 3) << outcome.ran.err;
    EXPECT_TRUE(std::regex_search(outcome.ran.err, stage)) << outcome.ran.err;
    EXPECT_FALSE(outcome.output) << "an output file is written";
    EXPECT_TRUE(outcome.leftBeside.empty()) << outcome.leftBeside.begin()->first << " is left beside the output";
    EXPECT_TRUE(outcome.state == before || outcome.state == after) << "the state folder is a mixture";
}

TEST_P(FaultMatrix, EveryCountFailsCleanlyUntilOneGivesTheRunWithoutFaults) {
    const Outcome clean = Filter("clean", {}, GetParam().balloon);
    ASSERT_EQ(clean.ran.status, 0) << clean.ran.err;
    ASSERT_TRUE(clean.output);
    for (int first = 0; first < kMostCounts; first += kParallelRuns) {
        const std::vector<Outcome> outcomes = Batch(first);
        for (size_t i = 0; i < outcomes.size(); ++i) {
            const Outcome& outcome = outcomes[i];
            SCOPED_TRACE(std::string(GetParam().fault.option) + " " + std::to_string(first + int(i)));
            if (outcome.ran.status == 0) {
                EXPECT_GT(first + int(i), 0) << "no fault was injected";
                RecordProperty("firstSuccess", first + int(i));
                EXPECT_EQ(outcome.output, clean.output) << "the first success differs from a run without faults";
                EXPECT_EQ(outcome.state, clean.state);
                EXPECT_TRUE(outcome.leftBeside.empty());
                return;
            }
            ExpectFailedCleanly(outcome, before, clean.state);
            if (HasFailure())
                return;
        }
    }
    FAIL() << "no run up to " << kMostCounts << " succeeded";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix,
                         ::testing::Values(Case{{"--fail-alloc-after", ""}, false},
                                           Case{{"--fail-alloc-after", ""}, true}, Case{{"--cancel-after", ""}, false},
                                           Case{{"--cancel-after", ""}, true},
                                           Case{{"--fail-advance-after", ":-30900"}, false},
                                           Case{{"--fail-advance-after", ":-30900"}, true}),
                         NameOf);

}  // namespace
}  // namespace FilterHost::Testing
