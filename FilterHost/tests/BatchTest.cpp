// filterhost over many inputs with --out-dir, through the Passthrough bundle: bad files among
// good ones, outputs that would clash or replace an input, a disk that fills up, and Ctrl-C in
// the middle. Every output that exists must be whole: Passthrough gives back its input.
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/Testing/ProgramRun.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

namespace FilterHost::Testing {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kPassthrough = std::string(ZINDLE_PLUGINS_DIR) + "/Passthrough.plugin";

// Below the size of the noise document's output (360 kB) and above the others'.
constexpr rlim_t kSizeLimit = 100000;

// Noise compresses to nothing less than its size, which the disk-full case needs.
Document NoiseDocument(int32_t width, int32_t height) {
    Document doc = PatternDocument(width, height);
    std::mt19937 random(7);
    for (uint8_t& sample : doc.pixels)
        sample = uint8_t(random());
    return doc;
}

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(In());
        fs::create_directories(Out());
    }

    ProgramResult Batch(std::vector<std::string> inputs, const std::vector<std::string>& options = {},
                        const std::function<void(ProgramRun&)>& change = {}) {
        ProgramRun run;
        run.program = FILTERHOST_BINARY;
        run.arguments = {"--state", (temp / "state").string(), "apply", kPassthrough, "--out-dir", Out().string()};
        run.arguments.insert(run.arguments.end(), inputs.begin(), inputs.end());
        run.arguments.insert(run.arguments.end(), options.begin(), options.end());
        run.environment.Set("HOME", temp.Path().string()).Pass("DISPLAY").Pass("XAUTHORITY").PassSanitizerOptions();
        if (change)
            change(run);
        return FilterHost::Testing::Run(run);
    }

    // An image in the input folder (or folder), named name.
    std::string Image(const Document& document, const std::string& name, const fs::path& folder = {}) {
        const fs::path path = (folder.empty() ? In() : folder) / name;
        ImageFile::Write(document, path);
        return path.string();
    }

    // The names in the output folder: outputs and anything a write left behind.
    std::set<std::string> OutputNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Out()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // A file size limit stands in for a disk that fills up: a write past it fails as a full
    // disk's would, in the middle of the file.
    ProgramResult BatchWithSizeLimit(const std::vector<std::string>& inputs) {
        rlimit before{};
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit limit = before;
        limit.rlim_cur = kSizeLimit;
        // The limit and the ignored SIGXFSZ pass to filterhost, whose write then fails with EFBIG.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const ProgramResult ran =
            Batch(inputs, {"-j", "2"}, [](ProgramRun& run) { run.killAfter = std::chrono::seconds(60); });
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        return ran;
    }

    fs::path In() const { return temp / "in"; }
    fs::path Out() const { return temp / "out"; }

    TempFolder temp;
};

TEST_F(BatchTest, BadFilesAmongGoodOnesAreNamedAndTheOthersAreDone) {
    const Document first = PatternDocument(64, 48);
    const Document second = PatternDocument(40, 30, 1, 16);
    const std::string good = Image(first, "good.png");
    const std::string tiff = Image(second, "gray.tif");
    const std::string notImage = (In() / "notes.png").string();
    temp.Write("in/notes.png", "not an image at all");
    const std::string folder = (In() / "folder.png").string();
    fs::create_directories(folder);
    const std::string missing = (In() / "missing.png").string();
    // A PNG named .tif: read as what it holds, written as its name says.
    const std::string misnamed = (In() / "misnamed.tif").string();
    fs::copy_file(good, misnamed);

    const ProgramResult ran = Batch({good, notImage, folder, missing, tiff, misnamed}, {"-j", "3"});
    EXPECT_EQ(ran.status, 5) << ran.err;
    EXPECT_THAT(ran.err, HasSubstr(notImage + ": not a PNG, TIFF or JPEG file"));
    EXPECT_THAT(ran.err, HasSubstr(folder));
    EXPECT_THAT(ran.err, HasSubstr(missing));
    EXPECT_THAT(ran.err, HasSubstr(misnamed + ": holds a PNG image, not TIFF as its extension says"));
    EXPECT_THAT(ran.err, Not(HasSubstr(good + ": holds")));
    EXPECT_THAT(ran.err, Not(HasSubstr(tiff + ": holds")));
    EXPECT_THAT(ran.err, HasSubstr("3 of 6 inputs failed"));
    EXPECT_EQ(OutputNames(), (std::set<std::string>{"good.png", "gray.tif", "misnamed.tif"}));
    EXPECT_EQ(ImageFile::Read(Out() / "good.png").pixels, first.pixels);
    EXPECT_EQ(ImageFile::Read(Out() / "gray.tif").pixels, second.pixels);
    EXPECT_EQ(ImageFile::Read(Out() / "misnamed.tif").pixels, first.pixels);
}

TEST_F(BatchTest, OutputsThatClashOrReplaceAnInputAreRefused) {
    const Document document = PatternDocument(32, 32);
    const std::string first = Image(document, "same.png");
    fs::create_directories(temp / "other");
    const std::string second = Image(document, "same.png", temp / "other");
    const std::string third = Image(document, "third.png");
    const std::string inOut = Image(document, "inside.png", Out());

    const ProgramResult ran = Batch({first, second, third, inOut});
    EXPECT_EQ(ran.status, 5) << ran.err;
    const std::string output = (Out() / "same.png").string();
    EXPECT_THAT(ran.err,
                HasSubstr(first + ": not filtered, its output " + output + " is also the output of " + second));
    EXPECT_THAT(ran.err,
                HasSubstr(second + ": not filtered, its output " + output + " is also the output of " + first));
    EXPECT_THAT(ran.err, HasSubstr(inOut + ": not filtered, its output " + inOut + " would replace the input"));
    EXPECT_EQ(OutputNames(), (std::set<std::string>{"third.png", "inside.png"}));

    // --overwrite lets an output replace its own input, and still not one of two that clash.
    const Document gray = PatternDocument(32, 32, 1);
    Image(gray, "inside.png", Out());
    const ProgramResult overwritten = Batch({first, second, inOut, "--format", "png"}, {"--overwrite"});
    EXPECT_EQ(overwritten.status, 5) << overwritten.err;
    EXPECT_THAT(overwritten.err, HasSubstr("is also the output of"));
    EXPECT_EQ(ImageFile::Read(inOut).pixels, gray.pixels);
    EXPECT_EQ(OutputNames(), (std::set<std::string>{"third.png", "inside.png"}));
}

// Three shards, each given the inputs in another order, take the sorted inputs in turn and
// together every file once; a clash of two inputs in different shards is still refused by both.
TEST_F(BatchTest, ShardsTakeTheSortedInputsInTurn) {
    const Document document = PatternDocument(16, 12);
    std::vector<std::string> inputs;
    for (const char* name : {"c.png", "a.png", "e.png", "b.png", "d.png"})
        inputs.push_back(Image(document, name));
    fs::create_directories(temp / "other");
    const std::string clash = Image(document, "a.png", temp / "other");
    inputs.push_back(clash);
    // Sorted: in/a in/b in/c in/d in/e other/a; shard K takes positions K and K + 3.
    const std::vector<std::set<std::string>> expected{{"d.png"}, {"b.png", "e.png"}, {"c.png"}};
    std::set<std::string> before;
    for (size_t shard = 0; shard < 3; ++shard) {
        std::rotate(inputs.begin(), inputs.begin() + 2, inputs.end());
        const ProgramResult ran = Batch(inputs, {"--shard", std::to_string(shard) + "/3"});
        const bool clashes = shard != 1;
        EXPECT_EQ(ran.status, clashes ? 5 : 0) << shard << ran.err;
        EXPECT_EQ(ran.err.find("is also the output of") != std::string::npos, clashes) << shard << ran.err;
        std::set<std::string> added;
        std::ranges::set_difference(OutputNames(), before, std::inserter(added, added.end()));
        EXPECT_EQ(added, expected[shard]) << shard;
        before = OutputNames();
    }
    const ProgramResult empty = Batch(inputs, {"--shard", "7/8"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(OutputNames(), before);
    EXPECT_EQ(Batch(inputs, {"--shard", "3/3"}).status, 2);
}

TEST_F(BatchTest, AFullDiskFailsTheFilesThatDoNotFitAndLeavesNoPartOfThem) {
    const Document small = PatternDocument(50, 40);
    const std::vector<std::string> inputs{Image(small, "small-1.png"), Image(NoiseDocument(400, 300), "noise.tif"),
                                          Image(small, "small-2.png")};
    const ProgramResult ran = BatchWithSizeLimit(inputs);

    EXPECT_EQ(ran.status, 5) << ran.err;
    // Named once, with its reason, however many times it was tried.
    const std::string failure = (Out() / "noise.tif").string() + ": cannot write: File too large";
    EXPECT_THAT(ran.err, HasSubstr(failure));
    EXPECT_EQ(ran.err.find(failure), ran.err.rfind(failure));
    EXPECT_THAT(ran.err, HasSubstr("1 of 3 inputs failed"));
    EXPECT_EQ(OutputNames(), (std::set<std::string>{"small-1.png", "small-2.png"}));
    for (const char* name : {"small-1.png", "small-2.png"})
        EXPECT_EQ(ImageFile::Read(Out() / name).pixels, small.pixels) << name;
}

// Passthrough counts its runs in its parameters, which the session keeps.
TEST_F(BatchTest, TheStateIsThePlugInsAfterTheLastFileWhoseOutputIsWritten) {
    struct Case {
        std::vector<std::string> names;
        const char* parameters;  // null: no session
    };
    const Case cases[] = {{{"small-1.png", "noise.tif", "small-2.png"}, "03000000"},
                          {{"small-1.png", "small-2.png", "noise.tif"}, "02000000"},
                          {{"noise.tif"}, nullptr}};
    Image(PatternDocument(50, 40), "small-1.png");
    Image(PatternDocument(40, 50), "small-2.png");
    Image(NoiseDocument(400, 300), "noise.tif");
    const fs::path session = temp / "state/org.filterhost.passthrough.session";
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.names));
        fs::remove_all(temp / "state");
        for (const std::string& name : OutputNames())
            fs::remove(Out() / name);
        std::vector<std::string> inputs;
        for (const std::string& name : test.names)
            inputs.push_back((In() / name).string());
        const ProgramResult ran = BatchWithSizeLimit(inputs);
        EXPECT_EQ(ran.status, 5) << ran.err;
        if (test.parameters) {
            EXPECT_EQ(nlohmann::json::parse(ReadText(session))["parameters"], test.parameters);
        } else {
            EXPECT_FALSE(fs::exists(session));
        }
    }
}

// Each file's warning names that file, on a line of its own though the progress bar stands at
// the file that failed before it, and --stats counts the warnings of the whole batch.
TEST_F(BatchTest, EachFilesWarningNamesThatFile) {
    temp.Write("in/notes.png", "not an image at all");
    const std::vector<std::string> filtered{Image(PatternDocument(64, 48), "first.png"),
                                            Image(PatternDocument(40, 30), "second.png")};
    const ProgramResult ran =
        Batch({(In() / "notes.png").string(), filtered[0], filtered[1]}, {"--stats", "--progress", "--tile", "16x16"},
              [](ProgramRun& run) { run.environment.Set("PASSTHROUGH_WARN", "3 of 12 words are not drawn"); });
    EXPECT_EQ(ran.status, 5) << ran.err;
    std::vector<std::string> lines;
    std::istringstream said(ran.err);
    for (std::string line; std::getline(said, line);)
        lines.push_back(line);
    for (const std::string& input : filtered)
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "filterhost: " + input + ": Passthrough: 3 of 12 words are not drawn"),
                  1)
            << ran.err;
    EXPECT_THAT(ran.err, HasSubstr("\"warnings\":2"));
}

TEST_F(BatchTest, CtrlCFinishesTheFileBeingFilteredAndStops) {
    std::vector<std::string> inputs;
    std::vector<Document> documents;
    for (int i = 0; i < 40; ++i) {
        documents.push_back(PatternDocument(300 + i, 200));
        inputs.push_back(Image(documents.back(), "image-" + std::to_string(i) + ".png"));
    }
    // Small tiles keep each file in the filter long enough for the signal to meet the batch.
    const ProgramResult ran = Batch(inputs, {"--tile", "1x1", "--progress", "-j", "2"},
                                    [](ProgramRun& run) { run.interruptOnError = " 3/40 files"; });
    EXPECT_EQ(ran.status, 3) << ran.err;
    EXPECT_THAT(ran.err, HasSubstr("interrupted by SIGINT: the batch stops;"));
    const std::set<std::string> written = OutputNames();
    EXPECT_GE(written.size(), 3u);
    EXPECT_LT(written.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string name = "image-" + std::to_string(i) + ".png";
        if (written.count(name)) {
            EXPECT_EQ(ImageFile::Read(Out() / name).pixels, documents[i].pixels) << name;
        }
    }
    // What is written is a prefix of the inputs: nothing after the file being filtered started.
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written.count("image-" + std::to_string(i) + ".png"), 1u) << i;
}

}  // namespace
}  // namespace FilterHost::Testing
