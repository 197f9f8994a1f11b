#include "OVParam/PresetFile.h"
#include "RecordingParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace OV::Host::Param;
using Index = RecordingParameters::Index;
namespace fs = std::filesystem;

// A decimal comma, to show that preset text ignores the process locale.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits, so a stream that follows this locale prints 1234567 as "1.234.567".
    std::string do_grouping() const override { return "\3"; }
};

class PresetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of this fixture that run at the
        // same time do not share files.
        dir = fs::temp_directory_path() /
              ("ovparam-preset-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        path = dir / "preset.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps "\n" a single byte on every platform. The stream is a temporary that
    // closes at the end of the statement, so the text is on disk before a test reads the file.
    void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string FileText() {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Reads a file of the header and the given entry lines into a fresh set.
    RecordingParameters Read(const std::string& lines) {
        // The entry lines follow a two-line header, as in a written preset; each call replaces the
        // previous file.
        WriteFile("Plugin Name: Test\nVersion Number: 1\n" + lines);
        RecordingParameters set;
        set.ReadPreset(path);
        return set;
    }

    fs::path dir;
    fs::path path;
};

// Compares the whole file, so the order of the lines and the space after the last number of a
// colour or point count too. Untracked is missing because of its NotInPresets flag; Hidden, a
// custom kind, has no line even with flags of 0. Fixed is written like Anchor despite its Percent
// flag.
TEST_F(PresetFileTest, WritesEveryKindInItsFormat) {
    RecordingParameters set;
    set.entries[Index::Untracked].flags |= ParamFlags::NotInPresets;
    // Holds both characters that need a backslash in quoted text: each quote and each backslash is
    // written with one in front.
    set.SetString("say \"hi\" \\o/", Index::Label);
    set.WritePreset(path, "Test", "2.0");
    EXPECT_EQ(FileText(),
              "Plugin Name: Test\n"
              "Version Number: 2.0\n"
              "Count: 3\n"
              "Size: 100\n"
              "Visible: true\n"
              "Label: \"say \\\"hi\\\" \\\\o/\"\n"
              "Mode: 0\n"
              "Tint: 1 0.5 0 \n"
              "Anchor: 10 20 \n"
              "Fixed: 10 20 \n");
}

TEST_F(PresetFileTest, FloatsUseTheDefaultStreamFormatInAnyLocale) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{100.0, "100"},          {0.5, "0.5"},       {1234567.0, "1.23457e+06"},
                 {12.3456789, "12.3457"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
                 {-2.25, "-2.25"},        {1e300, "1e+300"},  {std::numeric_limits<double>::infinity(), "inf"}};
    // Set before any set is written, because a stream takes the global locale when it is
    // constructed. The locale owns the new facet and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    for (const auto& c : cases) {
        RecordingParameters set;
        // Some values lie outside Size's range of 0 to 15000, such as -2.25 and 1e300, and still
        // have to reach the file as given.
        set.StoreFloat(c.value, Index::Size);
        set.WritePreset(path, "Test", "1");
        // Six significant digits are expected, so 1234567 becomes 1.23457e+06. The line breaks
        // around the searched text make it match a whole line, not the start of a longer number.
        EXPECT_NE(FileText().find(std::string("\nSize: ") + c.text + "\n"), std::string::npos) << c.text;
    }
    RecordingParameters set;
    set.StoreInt(1234567, Index::Count);
    set.WritePreset(path, "Test", "1");
    // Integers keep all their digits, with no exponent and no group separators.
    EXPECT_NE(FileText().find("\nCount: 1234567\n"), std::string::npos);
    std::locale::global(previous);
}

TEST_F(PresetFileTest, QuotedTextReadsBackUnchanged) {
    // The hardest case is a backslash followed by a quote: it is written as four characters, and
    // the reader must pair them from the left to get the two back.
    for (const std::string text : {"", "plain", "a \"quoted\" word", "back\\slash\\", "\\\"", "tab\there"}) {
        RecordingParameters set;
        set.SetString(text, Index::Label);
        set.WritePreset(path, "Test", "1");
        RecordingParameters read;
        read.ReadPreset(path);
        EXPECT_EQ(read.GetString(Index::Label), text);
    }
}

// Count ranges from -10 to 10.
TEST_F(PresetFileTest, IntegersReadTheLeadingNumberLimitedToTheRange) {
    const struct {
        const char* value;
        int32_t read;
    } cases[] = {{"7", 7},   {"-12abc", -10}, {"+8", 8},          {"abc", 0},
                 {"", 0},    {"50", 10},      {"2147483648", 10}, {"-99999999999999999999", -10},
                 {"1 2", 1}, {"- 3", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Read(std::string("Count: ") + c.value + "\n").GetInt(Index::Count), c.read) << c.value;
}

// Size ranges from 0 to 15000 and defaults to 100; a number too large for a double is refused and
// the entry keeps its value.
TEST_F(PresetFileTest, FloatsReadTheLeadingDecimalNumberLimitedToTheRange) {
    const struct {
        const char* value;
        double read;
    } cases[] = {{"20000", 15000.0}, {"-1.5", 0.0},   {"+.5", 0.5}, {"5.", 5.0},        {"2.5e2x", 250.0},
                 {"1e", 1.0},        {"1e+", 1.0},    {"1,5", 1.0}, {"1e300", 15000.0}, {"1e999", 100.0},
                 {"-1e999", 100.0},  {"1e-999", 0.0}, {"nan", 0.0}, {"inf", 0.0},       {"0x10", 0.0},
                 {".", 0.0},         {"-", 0.0},      {"", 0.0}};
    for (const auto& c : cases)
        EXPECT_EQ(Read(std::string("Size: ") + c.value + "\n").GetFloat(Index::Size), c.read) << c.value;
}

// Components are limited to 0..1; a colour with a component too large for a double is refused
// whole.
TEST_F(PresetFileTest, ColorAndPointPiecesSplitAtSpacesOnly) {
    const struct {
        const char* line;
        Color tint;
        Point anchor;
    } cases[] = {
        {"Tint: 0.1 0.2 0.3 \nAnchor: 5 6 \n", {0.1, 0.2, 0.3}, {5, 6}},
        {"Tint: 0.1   0.2 \nAnchor: 5\n", {0.1, 0.2, 0.0}, {5, 20}},
        {"Tint: 0.1\t0.2 0.3 0.4\nAnchor: 1 2 3\n", {0.1, 0.3, 0.4}, {1, 2}},
        {"Tint: 9 -2 0.5\nAnchor: -5 1e300\n", {1.0, 0.0, 0.5}, {-5, 1e300}},
        {"Tint: x 1e400 -2\nAnchor: 1e999 3\n", {1.0, 0.5, 0.0}, {10, 20}},
    };
    for (const auto& c : cases) {
        const RecordingParameters set = Read(c.line);
        EXPECT_EQ(set.GetColor(Index::Tint), c.tint) << c.line;
        EXPECT_EQ(set.entries[Index::Anchor].value.AsPoint(), c.anchor) << c.line;
    }
}

// The lines whose values were refused come back as they stand in the file, and only those.
TEST_F(PresetFileTest, ReadTellsTheLinesWhoseValuesWereRefused) {
    WriteFile("Plugin Name: Test\nVersion Number: 1\nSize: 1e999\nCount: 99\nTint: 0 inf 1e400\nAnchor: 1 2\n");
    RecordingParameters set;
    EXPECT_EQ(PresetFile::Read(set, path), (std::vector<std::string>{"Size: 1e999", "Tint: 0 inf 1e400"}));
    EXPECT_EQ(set.GetFloat(Index::Size), 100.0);
    EXPECT_EQ(set.GetInt(Index::Count), 10);
}

// Text ends at the first quote without a backslash, or at the end of the line if there is none;
// whatever follows the closing quote is dropped. Without an opening quote the result is empty. A
// backslash only makes the next character literal, so "\n" gives the letter n, and a lone
// backslash at the end vanishes.
TEST_F(PresetFileTest, QuotedTextRules) {
    const struct {
        const char* value;
        const char* text;
    } cases[] = {{"\"abc\"", "abc"}, {"\"abc", "abc"}, {"\"a\\\"b\" tail", "a\"b"}, {"abc", ""},
                 {"\"\"", ""},       {"\"a\\", "a"},   {"\"x\\ny\"", "xny"}};
    for (const auto& c : cases)
        EXPECT_EQ(Read(std::string("Label: ") + c.value + "\n").GetString(Index::Label), c.text) << c.value;
}

TEST_F(PresetFileTest, LinesOfAnyLengthAreReadWhole) {
    const std::string longText(100000, 'x');
    const std::string longKey(5000, 'k');
    const RecordingParameters set =
        Read("Label: \"" + longText + "\"\n" + longKey + ": 1\nCount: 5\nSize: " + std::string(400, '1') + "\n");
    EXPECT_EQ(set.GetString(Index::Label), longText);
    EXPECT_EQ(set.GetInt(Index::Count), 5);
    EXPECT_EQ(set.GetFloat(Index::Size), 100.0);  // a number of 400 digits is refused

    RecordingParameters written;
    written.SetString(longText, Index::Label);
    written.WritePreset(path, "Test", "1");
    RecordingParameters readBack;
    readBack.ReadPreset(path);
    EXPECT_EQ(readBack.GetString(Index::Label), longText);
}

TEST_F(PresetFileTest, ReadingEndsOnFilesWithoutStructure) {
    for (const std::string& text :
         {std::string(), std::string("no colon at all"), std::string(":"), std::string(200000, ':'),
          std::string(200000, '\n'), std::string("Plugin Name: x\nCount: 5"), std::string("A:\nCount:")}) {
        WriteFile(text);
        RecordingParameters set;
        // Differs from the default 3, so a later 3 proves that ReadPreset resets the entries even
        // when the file names none of them.
        set.SetInt(9, Index::Count);
        set.ReadPreset(path);
        // Only two of the texts name Count. "Count: 5" stands where the version line would be and
        // has no line break, but is still read; "Count:" has an empty value, which gives 0.
        const bool countNamed = text.ends_with("Count: 5");
        const bool countEmpty = text.ends_with("Count:");
        EXPECT_EQ(set.GetInt(Index::Count), countNamed ? 5 : countEmpty ? 0 : 3) << text.substr(0, 20);
    }
}

TEST_F(PresetFileTest, UnreadableFileLeavesDefaults) {
    RecordingParameters set;
    set.SetInt(9, Index::Count);
    set.ReadPreset(dir / "missing.txt");
    EXPECT_EQ(set.GetInt(Index::Count), 3);
    // The first read has put Count back to 3, so it has to be changed again for the second read to
    // show anything.
    set.SetInt(9, Index::Count);
    set.ReadPreset(dir);  // a folder
    EXPECT_EQ(set.GetInt(Index::Count), 3);
}

// Passes when WritePreset returns without an exception and does not create the absent parent
// folder.
TEST_F(PresetFileTest, UncreatableFileIsIgnored) {
    RecordingParameters set;
    set.WritePreset(dir / "no-such-folder" / "preset.txt", "Test", "1");
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

// NotInPresets acts on writing alone: a file that names the entry still sets it.
TEST_F(PresetFileTest, EntriesLeftOutOfWritingAreStillRead) {
    WriteFile("Plugin Name: Test\nVersion Number: 1\nUntracked: 42\n");
    RecordingParameters set;
    set.entries[Index::Untracked].flags |= ParamFlags::NotInPresets;
    set.ReadPreset(path);
    EXPECT_EQ(set.GetInt(Index::Untracked), 42);
}

}  // namespace
