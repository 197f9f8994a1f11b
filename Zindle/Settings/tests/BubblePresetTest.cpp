#include "Zindle/Settings/BubbleParameters.h"
#include "ZindleVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace Zindle;

using namespace OV::Host::Param;
using B = BubbleParameters;
namespace fs = std::filesystem;

// A preset file's first two lines: the plug-in that wrote it and its version.
const std::string kPresetHead = std::string("Plugin Name: Zindle\nVersion Number: ") + kZindleVersion + "\n";

const char* const DefaultSettings =
    "Ellipse: 0\n"
    "Ellipse Width: 100\n"
    "Ellipse Height: 100\n"
    "Indicator Width: 20\n"
    "Edge Thickness: 2\n"
    "Indicator Thickness: 2\n"
    "Bubble Fill Color: 1 1 1 \n"
    "Edge Color: 0 0 0 \n"
    "Text: \"Text\"\n"
    "Text Color: 0 0 0 \n"
    "X Position: 1\n"
    "Y Position: 15\n"
    "X Indi Position: 1\n"
    "Y Indi Position: 15\n"
    "Bounding Box: true\n"
    "Font Size: 12\n"
    "Font Facename: \"Arial\"\n"
    "Font Family: 4\n"
    "Font Style: 0\n"
    "Font Weight: 0\n"
    "Font Underline: false\n"
    "Fit: 0\n"
    "Smallest Text: 50\n"
    "Text Inset: -1\n"
    "Lines Follow Shape: false\n"
    "Alignment: 0\n"
    "Line Spacing: 100\n"
    "Line Breaking: 0\n"
    "Text Outline Width: 0\n"
    "Text Outline Color: 1 1 1 \n";

class BubblePresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of one run do not share files, and
        // TearDown can remove the whole folder.
        dir = fs::temp_directory_path() /
              ("zindle-preset-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        path = dir / "preset.txt";
        BubbleParameters::Define(set);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test reads it. Opening it also empties what an earlier case wrote.
    void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string FileText() {
        // Binary mode keeps line ends as they are in the file, so the comparison sees the exact
        // bytes.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path dir;
    fs::path path;
    Parameters set;
};

TEST_F(BubblePresetTest, DefaultSetWritesALineForEachEntry) {
    set.WritePreset(path, "Zindle", kZindleVersion);
    EXPECT_EQ(FileText(), kPresetHead + DefaultSettings);
}

TEST_F(BubblePresetTest, EditedSetReadsBackUnchanged) {
    set.SetInt(B::Rectangle, B::Shape);
    set.SetFloat(250.5, B::Width);
    set.SetColor({0.25, 0.5, 0.75}, B::FillColor);
    // Quotes and a backslash inside the value must survive being written between quotes. The
    // numbers are chosen to need no more than six digits, so the exact comparison below holds.
    set.SetString("He said \"hi\" \\ left", B::Text);
    set.SetBool(false, B::BoundingBox);
    set.SetInt(2, B::FontWeight);
    set.WritePreset(path, "Zindle", kZindleVersion);

    Parameters read;
    BubbleParameters::Define(read);
    read.ReadPreset(path);
    for (uint64_t i = 0; i < B::Count; ++i)
        EXPECT_EQ(read.entries[i].value, set.entries[i].value) << read.entries[i].name;
}

TEST_F(BubblePresetTest, FloatsAreWrittenWithSixSignificantDigits) {
    // Six significant digits turn 12.3456789 into 12.3457. The line breaks in the search text make
    // sure that nothing follows the last digit.
    set.SetFloat(12.3456789, B::FontSize);
    set.WritePreset(path, "Zindle", kZindleVersion);
    EXPECT_NE(FileText().find("\nFont Size: 12.3457\n"), std::string::npos);
}

// Each case: the lines after the header, and what the set holds after reading them.
struct ReadCase {
    const char* name;
    std::string lines;
    std::function<void(const Parameters&)> check;
};

// Compares each entry with its own default, so it fits any case whose lines must have no effect.
void ExpectDefaults(const Parameters& set) {
    for (const Param& entry : set.entries)
        EXPECT_EQ(entry.value, entry.defaultValue) << entry.name;
}

TEST_F(BubblePresetTest, ReadingCases) {
    const ReadCase cases[] = {
        {"header only resets every entry", "", ExpectDefaults},
        {"value above the range is limited to it", "Ellipse Width: 20000\n",
         [](const Parameters& s) { EXPECT_EQ(s.GetFloat(B::Width), 15000.0); }},
        {"a number too large is refused", "Font Size: 1e999\n",
         [](const Parameters& s) { EXPECT_EQ(s.GetFloat(B::FontSize), 12.0); }},
        {"colour components are limited to 0..1", "Edge Color: 9 -1 0.5\n",
         [](const Parameters& s) {
             EXPECT_EQ(s.GetColor(B::EdgeColor), (Color{1.0, 0.0, 0.5}));
         }},
        {"only exact true is true", "Bounding Box: True\n",
         [](const Parameters& s) { EXPECT_FALSE(s.GetBool(B::BoundingBox)); }},
        {"true is true", "Font Underline: true\n",
         [](const Parameters& s) { EXPECT_TRUE(s.GetBool(B::FontUnderline)); }},
        {"missing colour component keeps its default", "Edge Color: 1 0.5\n",
         [](const Parameters& s) {
             EXPECT_EQ(s.GetColor(B::EdgeColor), (Color{1.0, 0.5, 0.0}));
         }},
        {"unknown key changes nothing", "Ellipse Depth: 5\n", ExpectDefaults},
        {"line without colon joins the next key", "Ellipse Width 5\nEllipse Height: 7\n", ExpectDefaults},
        {"later line wins", "Font Size: 20\nFont Size: 30\n",
         [](const Parameters& s) { EXPECT_EQ(s.GetFloat(B::FontSize), 30.0); }},
        {"names are case-sensitive", "ellipse width: 5\n", ExpectDefaults},
        {"leading spaces keep a key from matching", "  Ellipse Width: 5\n", ExpectDefaults},
        {"white space around key and value is dropped", "Ellipse Width \t:  \t 55 \t \n",
         [](const Parameters& s) { EXPECT_EQ(s.GetFloat(B::Width), 55.0); }},
        {"carriage-return line ends", "Font Family: 2\r\nText: \"Hi\"\r\nBounding Box: false\r\n",
         [](const Parameters& s) {
             EXPECT_EQ(s.GetInt(B::FontFamily), 2);
             EXPECT_EQ(s.GetString(B::Text), "Hi");
             EXPECT_FALSE(s.GetBool(B::BoundingBox));
         }},
        {"choice index is limited to the items", "Ellipse: 7\n",
         [](const Parameters& s) { EXPECT_EQ(s.GetInt(B::Shape), 1); }},
        {"unquoted text is empty", "Text: Hello\n", [](const Parameters& s) { EXPECT_EQ(s.GetString(B::Text), ""); }},
        {"colon inside a value stays in the value", "Text: \"a: b\"\n",
         [](const Parameters& s) { EXPECT_EQ(s.GetString(B::Text), "a: b"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(kPresetHead + c.lines);
        Parameters read;
        BubbleParameters::Define(read);
        read.SetFloat(333.0, B::Width);
        read.SetString("edited", B::Text);
        read.ReadPreset(path);
        c.check(read);
    }
}

TEST_F(BubblePresetTest, AnyFirstLineIsIgnored) {
    // The first line is skipped whatever it says, and the second is already read as an entry here,
    // so a version line is not required.
    WriteFile("Something else entirely: 42\nEllipse Height: 64\n");
    set.ReadPreset(path);
    EXPECT_EQ(set.GetFloat(B::Height), 64.0);
}

}  // namespace
