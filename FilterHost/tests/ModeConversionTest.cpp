// --mode: documents converted to gray, RGB, CMYK and Lab at their own depth, with transparency,
// selection and resolution kept; the modes a depth does not allow are refused; and the
// converted document is what filterhost filters and writes.
#include "FilterHost/Base/UsageError.h"
#include "FilterHost/CommandLine/FilterHostApp.h"
#include "FilterHost/Documents/ModeConversion.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gmock/gmock.h>

#include <cmath>

namespace FilterHost::Testing {
namespace {

// Copies the sample out with memcpy, since a row's bytes need not be aligned for Sample. Column 3,
// plane 2 of three float planes starts (3 * 3 + 2) * 4 = 44 bytes into the row. Sample must have
// the document's sample size; neither that nor the coordinates are checked.
template <class Sample>
Sample At(const Document& doc, int32_t x, int32_t y, int32_t plane) {
    Sample v;
    std::memcpy(&v, doc.Row(y) + (size_t(x) * size_t(doc.Planes()) + size_t(plane)) * doc.SampleBytes(), sizeof v);
    return v;
}

// The word picks the colour model and the document's own depth picks the variant: gray gives
// FILTER_MODE_GRAY at 8 bits and FILTER_MODE_GRAY32 at 32.
TEST(ModeConversionTest, EveryModeHasItsNumberPlanesAndDepth) {
    const struct {
        int32_t colorPlanes;
        int32_t depth;
        const char* mode;
        int16_t expectedMode;
        int32_t expectedPlanes;
    } cases[] = {
        {3, 8, "gray", FILTER_MODE_GRAY, 1},  {3, 16, "cmyk", FILTER_MODE_CMYK64, 4},
        {3, 8, "lab", FILTER_MODE_LAB, 3},    {1, 16, "lab", FILTER_MODE_LAB48, 3},
        {1, 32, "rgb", FILTER_MODE_RGB96, 3}, {3, 32, "gray", FILTER_MODE_GRAY32, 1},
        {3, 8, "rgb", FILTER_MODE_RGB, 3},
    };
    for (const auto& c : cases) {
        Document doc = PatternDocument(5, 3, c.colorPlanes, c.depth, true);
        doc.resolution = 150;
        // One byte for each of the 5 x 3 pixels.
        doc.selection = std::vector<uint8_t>(15, 9);
        const Document converted = ModeConversion::Convert(doc, c.mode);
        EXPECT_EQ(converted.mode, c.expectedMode) << c.mode << " from " << c.colorPlanes << "x" << c.depth;
        EXPECT_EQ(converted.colorPlanes, c.expectedPlanes);
        EXPECT_EQ(converted.depth, c.depth);
        EXPECT_EQ(converted.resolution, 150);
        EXPECT_EQ(converted.selection, doc.selection);
        // This check and the next end the test on failure, because the loop below reads the plane
        // after the colour planes in row 2. For RGB to gray that plane is byte x * 2 + 1 of the
        // result and x * 4 + 3 of the input.
        ASSERT_TRUE(converted.hasTransparency);
        ASSERT_EQ(converted.pixels.size(), converted.RowBytes() * 3);
        // The transparency plane is carried over sample for sample.
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(
                std::memcmp(converted.Row(2) + (size_t(x) * size_t(converted.Planes()) + size_t(c.expectedPlanes)) *
                                                   converted.SampleBytes(),
                            doc.Row(2) + (size_t(x) * size_t(doc.Planes()) + size_t(c.colorPlanes)) * doc.SampleBytes(),
                            doc.SampleBytes()),
                0);
    }
}

TEST(ModeConversionTest, SamplesFollowTheColourFormulas) {
    Document doc = PatternDocument(2, 1);
    uint8_t* pixels = doc.Row(0);
    // Pure red, then white. Red weighs 0.299 in gray, so 0.299 * 255 = 76.2 gives 76. In CMYK, red
    // is full magenta (plane 1, 255 being full ink) with no black (plane 3). In Lab, white has the
    // highest lightness, and 128 is the neutral a.
    const uint8_t rgb[] = {255, 0, 0, 255, 255, 255};
    std::copy(std::begin(rgb), std::end(rgb), pixels);

    const Document gray = ModeConversion::Convert(doc, "gray");
    EXPECT_EQ(At<uint8_t>(gray, 0, 0, 0), 76);
    EXPECT_EQ(At<uint8_t>(gray, 1, 0, 0), 255);
    const Document cmyk = ModeConversion::Convert(doc, "cmyk");
    EXPECT_EQ(At<uint8_t>(cmyk, 0, 0, 1), 255);
    EXPECT_EQ(At<uint8_t>(cmyk, 0, 0, 3), 0);
    const Document lab = ModeConversion::Convert(doc, "lab");
    EXPECT_EQ(At<uint8_t>(lab, 1, 0, 0), 255);
    EXPECT_EQ(At<uint8_t>(lab, 1, 0, 1), 128);

    // 32-bit gray to RGB repeats the float exactly.
    const Document deep = PatternDocument(4, 2, 1, 32);
    const Document deepRgb = ModeConversion::Convert(deep, "rgb");
    EXPECT_EQ(At<float>(deepRgb, 3, 1, 2), At<float>(deep, 3, 1, 0));
}

// Both conversions round to 8 bits, so a sample may come back one level off. The mode is checked
// first because samples are compared by index, which needs the same plane layout on both sides.
TEST(ModeConversionTest, CmykAndBackKeepsTheColoursWithinOneLevel) {
    const Document doc = PatternDocument(16, 16);
    const Document back = ModeConversion::Convert(ModeConversion::Convert(doc, "cmyk"), "rgb");
    ASSERT_EQ(back.mode, FILTER_MODE_RGB);
    for (size_t i = 0; i < doc.pixels.size(); ++i)
        ASSERT_LE(std::abs(int(back.pixels[i]) - int(doc.pixels[i])), 1) << "sample " << i;
}

TEST(ModeConversionTest, ModesTheDepthDoesNotAllowAndUnknownWordsAreRefused) {
    const Document deep = PatternDocument(2, 2, 3, 32);
    for (const char* mode : {"cmyk", "lab"}) {
        try {
            ModeConversion::Convert(deep, mode);
            // Records the failure and lets the loop go on to the next mode.
            ADD_FAILURE() << mode << " at 32 bits was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("32-bit"));
        }
    }
    // An unknown word has to give a UsageError; the depth refusals above are only required to be a
    // std::invalid_argument.
    EXPECT_THROW(ModeConversion::Convert(deep, "hsv"), UsageError);
}

TEST(ModeConversionTest, FilterhostFiltersAndWritesTheConvertedDocument) {
    const TempFolder temp;
    const Document input = PatternDocument(40, 30);
    ImageFile::Write(input, temp / "in.png");
    const std::string passthrough = std::string(ZINDLE_PLUGINS_DIR) + "/Passthrough.plugin";
    const auto apply = [&](const std::string& mode, const std::string& output) {
        return FilterHostApp::Run({"--state", (temp / "state").string(), "apply", passthrough,
                                   (temp / "in.png").string(), (temp / output).string(), "--mode", mode,
                                   "--no-progress", "--no-xvfb"});
    };
    // The output is a TIFF because PNG has no CMYK.
    ASSERT_EQ(apply("cmyk", "out.tif"), FilterHostApp::kDone);
    const Document written = ImageFile::Read(temp / "out.tif");
    EXPECT_EQ(written.mode, FILTER_MODE_CMYK);
    // Comparing with a direct conversion also requires that the filter run and the file round trip
    // leave every sample as it was.
    EXPECT_EQ(written.pixels, ModeConversion::Convert(input, "cmyk").pixels);

    ImageFile::Write(PatternDocument(4, 4, 3, 32), temp / "deep.tif");
    EXPECT_EQ(
        FilterHostApp::Run({"--state", (temp / "state").string(), "apply", passthrough, (temp / "deep.tif").string(),
                            (temp / "never.tif").string(), "--mode", "lab", "--no-xvfb"}),
        FilterHostApp::kUsageOrFileError);
    // A refused mode must leave no output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(temp / "never.tif"));
}

}  // namespace
}  // namespace FilterHost::Testing
