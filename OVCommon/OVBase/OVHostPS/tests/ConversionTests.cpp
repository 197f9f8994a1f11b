/*
 * Checks how SampleConverter changes the depth and colour space of pixel samples, by its own
 * formulas and through a host's colour suite. A converter built without a suite uses the formulas;
 * FakeSuite stands in for the host, logs the size of each batch and can be told to fail. Its log
 * and failure flag are static and outlive a test, so tests clear the log before they read it and
 * switch the flag off after use. Conversions that neither route can make are expected to throw.
 */
#include "OVHostPS/HostLock.h"
#include "OVHostPS/Pixels/SampleConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace OV::Host::PS;

TEST(ConvertDepth, FallbackFormulasWithoutTheSuite) {
    SampleConverter converter(nullptr, nullptr);
    const uint8_t eight[] = {0, 1, 128, 255};
    uint16_t sixteen[4] = {};
    converter.ConvertDepth(eight, 8, sixteen, 16, 4);
    // The 16-bit scale ends at 32768, not 65535. 1 * 32768 / 255 is 128.5 and 128 gives 16448.5;
    // both lose their fraction.
    EXPECT_EQ(std::vector<uint16_t>(sixteen, sixteen + 4), (std::vector<uint16_t>{0, 128, 16448, 32768}));

    const uint16_t wide[] = {128, 32767, 32768, 40000};
    uint8_t narrowed[4] = {};
    converter.ConvertDepth(wide, 16, narrowed, 8, 4);
    // 32767 * 255 / 32768 is just under 255 and is cut to 254. 40000 lies above the scale and is
    // capped at 255.
    EXPECT_EQ(std::vector<uint8_t>(narrowed, narrowed + 4), (std::vector<uint8_t>{0, 254, 255, 255}));

    const float floats[] = {-0.5f, 0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()};
    // Filled with 9 so that the 0 expected for NaN must have been written.
    uint8_t fromFloat[4] = {9, 9, 9, 9};
    converter.ConvertDepth(floats, 32, fromFloat, 8, 4);
    EXPECT_EQ(std::vector<uint8_t>(fromFloat, fromFloat + 4), (std::vector<uint8_t>{0, 127, 255, 0}));

    float toFloat[2] = {};
    const uint8_t ends[] = {0, 255};
    converter.ConvertDepth(ends, 8, toFloat, 32, 2);
    EXPECT_FLOAT_EQ(toFloat[0], 0.0f);
    EXPECT_FLOAT_EQ(toFloat[1], 1.0f);

    // From 32 to 16 bits the converter leaves the output as it was and raises no error.
    uint16_t untouched[2] = {7, 7};
    converter.ConvertDepth(floats, 32, untouched, 16, 2);  // no rule for this pair
    EXPECT_EQ(untouched[0], 7);
}

TEST(ConvertColor, FallbackFormulasKeepExtraChannels) {
    SampleConverter converter(nullptr, nullptr);
    const float rgba[] = {1.0f, 0.5f, 0.0f, 0.25f};
    float grayAlpha[2] = {};
    // The last argument counts the source channels with extras: 4 minus the 3 of RGB leaves one to
    // carry over behind the gray.
    converter.ConvertColor(rgba, 16, grayAlpha, 17, 32, 1, 4);
    // Gray is a weighted sum; the plain average of 1.0, 0.5 and 0.0 would be 0.5.
    EXPECT_FLOAT_EQ(grayAlpha[0], 0.6f);
    EXPECT_FLOAT_EQ(grayAlpha[1], 0.25f);

    const uint8_t gray[] = {10, 200, 20, 100};  // two pixels of gray + alpha
    uint8_t rgb[8] = {};
    converter.ConvertColor(gray, 1, rgb, 3, 8, 2, 2);
    // Each pixel grows from two samples to four: 10, 200 becomes 10, 10, 10, 200, with the alpha
    // moved behind the three colours.
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 8), (std::vector<uint8_t>{10, 10, 10, 200, 20, 20, 20, 100}));
}

// The message a conversion the plug-in cannot make raises, or "" when it converts.
std::string ConversionFailure(const std::function<void()>& convert) {
    // Other exception types pass through and fail the test. An error with an empty message would
    // look like success.
    try {
        convert();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(ConvertRow, ColourIsConvertedAtTheHigherDepth) {
    SampleConverter converter(nullptr, nullptr);
    // RGB96 to gray 8: colour at 32 bits first, then the depth.
    const float rgb[] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    uint8_t gray[2] = {};
    converter.ConvertRow(rgb, 16, 32, gray, 1, 8, 2, 3);
    EXPECT_EQ(gray[0], 255);
    EXPECT_EQ(gray[1], 0);
    // Gray 8 to RGB96: depth first, then colour.
    const uint8_t g[] = {255, 51};
    float out[6] = {};
    converter.ConvertRow(g, 1, 8, out, 16, 32, 2, 1);
    // 51 / 255 = 0.2, and out[3] to out[5] are the three components of the second pixel.
    EXPECT_FLOAT_EQ(out[3], 0.2f);
    EXPECT_FLOAT_EQ(out[5], 0.2f);
    // Same colour space: depth only.
    const uint16_t wide[] = {32768, 0};
    uint8_t narrow[2] = {};
    converter.ConvertRow(wide, 10, 16, narrow, 1, 8, 2, 1);
    EXPECT_EQ(narrow[0], 255);
}

// A ColorSpace suite that records its batch sizes.
struct FakeSuite {
    // The suite holds plain function pointers without a context argument, so what these functions
    // record has to be static.
    static inline std::vector<int16_t> batches;
    static inline bool fail = false;
    // Writes the two space codes it was given and a fixed 77 into the colours, so a test can see
    // which arguments arrived and where each component lands in the output. The batch is logged
    // before the failure check, so refused calls are counted too.
    static FilterResult Convert8(int16_t from, int16_t to, FilterColor8* colors, int16_t count) {
        batches.push_back(count);
        if (fail)
            return FILTER_ERR_HOST_CAPABILITY;
        for (int16_t i = 0; i < count; ++i)  // RGB to CMYK: k = 255 - max, others 0 here
            colors[i] = {{uint8_t(from), uint8_t(to), 0, 77}};
        return FILTER_OK;
    }
    static FilterResult Convert16(int16_t, int16_t, FilterColor16*, int16_t count) {
        batches.push_back(count);
        return FILTER_OK;
    }
    // Adding 1000 sets the result apart from the formula: 5 becomes 1005 here but would be 642 by
    // the formula.
    static FilterResult EightTo16(const uint8_t* in, uint16_t* out, int16_t count) {
        batches.push_back(count);
        for (int16_t i = 0; i < count; ++i)
            out[i] = uint16_t(in[i] + 1000);
        return FILTER_OK;
    }
};

TEST(SuiteConversion, BatchesOfAtMost32000UnderTheLock) {
    FilterColorSpaceSuite suite{&FakeSuite::Convert8, &FakeSuite::Convert16, &FakeSuite::EightTo16, nullptr, nullptr};
    HostLock lock;
    SampleConverter converter(&suite, &lock);

    FakeSuite::batches.clear();
    std::vector<uint8_t> samples(70000, 5);
    std::vector<uint16_t> wide(70000);
    converter.ConvertDepth(samples.data(), 8, wide.data(), 16, samples.size());
    // The suite takes its count as int16_t, which ends at 32767, so 70000 samples must be split:
    // 32000 + 32000 + 6000.
    EXPECT_EQ(FakeSuite::batches, (std::vector<int16_t>{32000, 32000, 6000}));
    EXPECT_EQ(wide.back(), 1005);

    FakeSuite::batches.clear();
    const int32_t width = 33000;
    std::vector<uint8_t> rgba(size_t(width) * 4, 9);
    std::vector<uint8_t> cmyka(size_t(width) * 5, 0);
    converter.ConvertColor(rgba.data(), 3, cmyka.data(), 4, 8, width, 4);
    // Colour batches count pixels, not samples: 33000 pixels make two batches although they hold
    // 132000 bytes.
    EXPECT_EQ(FakeSuite::batches, (std::vector<int16_t>{32000, 1000}));
    // The last pixel belongs to the second batch, so it shows that input and output both moved on
    // by the right amount.
    const uint8_t* last = &cmyka[size_t(width - 1) * 5];
    EXPECT_EQ(last[0], FILTER_SPACE_RGB);
    EXPECT_EQ(last[1], FILTER_SPACE_CMYK);
    EXPECT_EQ(last[3], 77);
    EXPECT_EQ(last[4], 9);      // the extra channel passes unchanged
    EXPECT_TRUE(lock.Enter());  // the lock was left after every batch
    lock.Leave(true);
}

TEST(SuiteConversion, FailedBatchFallsBackToTheFormula) {
    FilterColorSpaceSuite suite{&FakeSuite::Convert8, &FakeSuite::Convert16, nullptr, nullptr, nullptr};
    SampleConverter converter(&suite, nullptr);
    FakeSuite::fail = true;
    const uint8_t rgb[] = {100, 100, 100};
    uint8_t gray = 0;
    converter.ConvertColor(rgb, 3, &gray, 1, 8, 1, 3);
    FakeSuite::fail = false;
    EXPECT_EQ(gray, 100);
    const uint8_t one = 1;
    uint16_t sixteen = 0;
    converter.ConvertDepth(&one, 8, &sixteen, 16, 1);  // no 8-to-16 service: the formula
    // The formula's 128; the suite's function would have given 1001.
    EXPECT_EQ(sixteen, 128);
}

// Pairs beyond RGB <-> gray need the suite: without it, without its conversion at the depth,
// at 32 bits, or when a batch fails, the row is refused with a message naming both spaces.
TEST(SuiteConversion, PairsNoneCanConvertAreRefused) {
    // Has only the 8-bit conversion, so the same converter is refused at 16 and 32 bits but can
    // work at 8.
    FilterColorSpaceSuite eightOnly{&FakeSuite::Convert8, nullptr, nullptr, nullptr, nullptr};
    SampleConverter none(nullptr, nullptr);
    SampleConverter partial(&eightOnly, nullptr);
    const float pixel[4] = {0.25f, 0.5f, 0.75f, 1.0f};  // room for one pixel at every depth
    float converted[4] = {};
    const std::string noService = "the host offers no colour conversion";
    EXPECT_EQ(
        ConversionFailure([&] { none.ConvertColor(pixel, FILTER_MODE_CMYK, converted, FILTER_MODE_RGB, 8, 1, 4); }),
        "Cannot convert CMYK pixels to RGB: " + noService);
    EXPECT_EQ(ConversionFailure(
                  [&] { partial.ConvertColor(pixel, FILTER_MODE_RGB48, converted, FILTER_MODE_LAB48, 16, 1, 3); }),
              "Cannot convert RGB pixels to Lab: " + noService);
    EXPECT_EQ(ConversionFailure(
                  [&] { partial.ConvertColor(pixel, FILTER_MODE_RGB96, converted, FILTER_MODE_CMYK64, 32, 1, 3); }),
              "Cannot convert RGB pixels to CMYK: " + noService);
    // A colour change with a change of depth goes through ConvertColor as well.
    EXPECT_EQ(
        ConversionFailure([&] { none.ConvertRow(pixel, FILTER_MODE_LAB48, 16, converted, FILTER_MODE_RGB, 8, 1, 3); }),
        "Cannot convert Lab pixels to RGB: " + noService);
    FakeSuite::fail = true;
    EXPECT_EQ(
        ConversionFailure([&] { partial.ConvertColor(pixel, FILTER_MODE_RGB, converted, FILTER_MODE_CMYK, 8, 1, 3); }),
        "Cannot convert RGB pixels to CMYK: the host's colour conversion failed");
    FakeSuite::fail = false;
    // The same call succeeds once the suite works again, so a failed batch does not turn the suite
    // off for later rows.
    EXPECT_EQ(
        ConversionFailure([&] { partial.ConvertColor(pixel, FILTER_MODE_RGB, converted, FILTER_MODE_CMYK, 8, 1, 3); }),
        "");
}

}  // namespace
