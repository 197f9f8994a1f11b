// The ColorSpace suite: depth conversions, colours between spaces (known values, round trips
// at 8 and 16 bits), batch sizes and refused calls.
#include "FilterHost/Suites/ColorSpaceSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace FilterHost::Testing {
namespace {

// Checks depth and colour conversions by passing small arrays through the function table from
// Procs and comparing the results with fixed numbers or with the input. The colour converters work
// in place, so the fixture's helpers take a colour by value and return the changed copy; the depth
// converters read one array and write another. The round-trip templates skip the table and take
// the suite's static converters as function pointers, which lets one body serve both component
// widths.
class ColorSpaceSuiteTest : public ::testing::Test {
protected:
    // Declared before the suite because members are built in declaration order and the suite's
    // constructor is handed this log.
    HostLog log;
    ColorSpaceSuite suite{log};
    const FilterColorSpaceSuite& procs = *ColorSpaceSuite::Procs();

    FilterColor8 Convert8(int16_t from, int16_t to, FilterColor8 color) {
        // This has to be EXPECT: a fatal ASSERT returns without a value and does not compile in a
        // function that returns a colour.
        EXPECT_EQ(procs.convert8(from, to, &color, 1), FILTER_OK);
        return color;
    }
    FilterColor16 Convert16(int16_t from, int16_t to, FilterColor16 color) {
        EXPECT_EQ(procs.convert16(from, to, &color, 1), FILTER_OK);
        return color;
    }
};

TEST_F(ColorSpaceSuiteTest, DepthConversionsFollowTheirRules) {
    const std::vector<uint8_t> eight{0, 1, 128, 255};
    std::vector<uint16_t> sixteen(eight.size());
    // The expected values are v * 32768 / 255 rounded up: 1 gives 128.5 and becomes 129, 128 gives
    // 16448.25 and becomes 16449. Rounding up matters because the way back truncates; 16448 would
    // return as 127.
    ASSERT_EQ(procs.convert8to16(eight.data(), sixteen.data(), int16_t(eight.size())), FILTER_OK);
    EXPECT_EQ(sixteen, (std::vector<uint16_t>{0, 129, 16449, 32768}));

    // 16 -> 8 truncates like the plug-in's own fallback; values above the range are 255.
    const std::vector<uint16_t> wide{0, 128, 129, 32767, 32768, 40000};
    std::vector<uint8_t> narrow(wide.size());
    // The quotient v * 255 / 32768 loses its fraction: 128 gives 0.996 and becomes 0, while 129
    // gives 1.004 and becomes 1.
    ASSERT_EQ(procs.convert16to8(wide.data(), narrow.data(), int16_t(wide.size())), FILTER_OK);
    EXPECT_EQ(narrow, (std::vector<uint8_t>{0, 0, 1, 254, 255, 255}));

    const std::vector<float> floats{-0.5f, 0.0f, 0.5f, 1.0f, 1.5f, std::numeric_limits<float>::quiet_NaN()};
    std::vector<uint8_t> fromFloats(floats.size());
    // Values are clamped to 0..1 before scaling, and 0.5 * 255 = 127.5 is cut to 127. NaN has no
    // place in that range and must come out as 0.
    ASSERT_EQ(procs.convert32to8(floats.data(), fromFloats.data(), int16_t(floats.size())), FILTER_OK);
    EXPECT_EQ(fromFloats, (std::vector<uint8_t>{0, 0, 127, 255, 255, 0}));
}

TEST_F(ColorSpaceSuiteTest, EightBitSamplesSurviveTheTripToSixteenBits) {
    std::vector<uint8_t> all(256);
    for (size_t v = 0; v < all.size(); ++v)
        all[v] = uint8_t(v);
    std::vector<uint16_t> wide(all.size());
    std::vector<uint8_t> back(all.size());
    ASSERT_EQ(procs.convert8to16(all.data(), wide.data(), int16_t(all.size())), FILTER_OK);
    ASSERT_EQ(procs.convert16to8(wide.data(), back.data(), int16_t(wide.size())), FILTER_OK);
    EXPECT_EQ(back, all);
}

// One conversion from 8-bit RGB. Lab scales L from 0..100 to 0..255 and offsets a and b by 128, so
// red's L of 53.24 becomes 136 and its a of 80.09 becomes 208. In CMYK 255 is full ink: for
// 51,102,153 black is 255 - 153 = 102 and cyan is (153 - 51) / 153 * 255 = 170.
struct KnownColor {
    uint8_t r, g, b;
    int16_t space;
    FilterColor8 expected;
    int tolerance;
};

// Reference values: sRGB/D65 Lab of the primaries and greys, hexcone HSB and HSL, naive CMYK.
const KnownColor kKnown[] = {
    {255, 0, 0, FILTER_SPACE_LAB, {{136, 208, 195, 0}}, 1},
    {0, 255, 0, FILTER_SPACE_LAB, {{224, 42, 211, 0}}, 1},
    {0, 0, 255, FILTER_SPACE_LAB, {{82, 207, 20, 0}}, 1},
    {255, 255, 255, FILTER_SPACE_LAB, {{255, 128, 128, 0}}, 0},
    {0, 0, 0, FILTER_SPACE_LAB, {{0, 128, 128, 0}}, 0},
    {128, 128, 128, FILTER_SPACE_LAB, {{137, 128, 128, 0}}, 0},
    {255, 128, 0, FILTER_SPACE_HSB, {{21, 255, 255, 0}}, 0},
    {255, 128, 0, FILTER_SPACE_HSL, {{21, 255, 128, 0}}, 0},
    {0, 0, 255, FILTER_SPACE_HSB, {{170, 255, 255, 0}}, 0},
    {255, 128, 0, FILTER_SPACE_CMYK, {{0, 127, 255, 0}}, 0},
    {51, 102, 153, FILTER_SPACE_CMYK, {{170, 85, 0, 102}}, 0},
    {0, 0, 0, FILTER_SPACE_CMYK, {{0, 0, 0, 255}}, 0},
    {255, 0, 0, FILTER_SPACE_GRAY, {{76, 0, 0, 0}}, 0},
    {10, 200, 30, FILTER_SPACE_GRAY, {{124, 0, 0, 0}}, 0},
};

TEST_F(ColorSpaceSuiteTest, KnownColoursConvertToTheirReferenceValues) {
    for (const KnownColor& known : kKnown) {
        const FilterColor8 got = Convert8(FILTER_SPACE_RGB, known.space, {{known.r, known.g, known.b, 0}});
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got.c[i], known.expected.c[i], known.tolerance)
                << "rgb " << int(known.r) << "," << int(known.g) << "," << int(known.b) << " to space " << known.space
                << ", component " << i;
    }
    // At 16 bits L of 100 is 32768, so 53.24 becomes 17446. The a and b axes are centred on 16384
    // with 128 steps to a unit, so 80.09 adds about 10252.
    const FilterColor16 red = Convert16(FILTER_SPACE_RGB, FILTER_SPACE_LAB, {{32768, 0, 0, 0}});
    EXPECT_NEAR(red.c[0], 17446, 8);          // L 53.24
    EXPECT_NEAR(red.c[1], 16384 + 10252, 8);  // a 80.09
    EXPECT_NEAR(red.c[2], 16384 + 8602, 8);   // b 67.20
}

// The largest difference of a colour grid after RGB -> space -> RGB.
template <class Color>
int RoundTripError(int16_t space, int32_t maximum, FilterResult (*convert)(int16_t, int16_t, Color*, int16_t)) {
    std::vector<Color> colors;
    // Sixteen levels per channel make 4096 colours, which fit the 16-bit count. The step is 17 for
    // a maximum of 255 and 2184 for 32768.
    const int32_t step = maximum / 15;
    for (int32_t r = 0; r <= maximum; r += step)
        for (int32_t g = 0; g <= maximum; g += step)
            for (int32_t b = 0; b <= maximum; b += step)
                colors.push_back(
                    {{decltype(Color{}.c[0])(r), decltype(Color{}.c[0])(g), decltype(Color{}.c[0])(b), 0}});
    // The converters overwrite their input, so the comparison needs this copy.
    const std::vector<Color> original = colors;
    EXPECT_EQ(convert(FILTER_SPACE_RGB, space, colors.data(), int16_t(colors.size())), FILTER_OK);
    EXPECT_EQ(convert(space, FILTER_SPACE_RGB, colors.data(), int16_t(colors.size())), FILTER_OK);
    int worst = 0;
    // The fourth component counts too: it starts at 0, CMYK stores black in it, and the way back
    // to RGB must clear it.
    for (size_t i = 0; i < colors.size(); ++i)
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(colors[i].c[c]) - int(original[i].c[c])));
    return worst;
}

TEST_F(ColorSpaceSuiteTest, RoundTripsThroughEverySpaceStayWithinTheQuantisationError) {
    // What quantising the intermediate space costs: hue in 256 steps at 8 bits; Lab's whole
    // units of a and b move the dark channels of saturated colours most (sRGB is steep there).
    const struct {
        int16_t space;
        // Tolerances are in steps of their own depth: 17 of 255 is nearly 7 percent, 25 of 32768
        // less than 0.1 percent.
        int tolerance8;
        int tolerance16;
    } spaces[] = {{FILTER_SPACE_HSB, 3, 3},
                  {FILTER_SPACE_HSL, 4, 3},
                  {FILTER_SPACE_CMYK, 1, 1},
                  {FILTER_SPACE_LAB, 17, 25},
                  {FILTER_SPACE_RGB, 0, 0}};
    for (const auto& s : spaces) {
        EXPECT_LE(RoundTripError<FilterColor8>(s.space, 255, ColorSpaceSuite::Convert8), s.tolerance8)
            << "space " << s.space;
        EXPECT_LE(RoundTripError<FilterColor16>(s.space, 32768, ColorSpaceSuite::Convert16), s.tolerance16)
            << "space " << s.space;
    }
}

// The largest difference of every gray level after gray -> space -> gray, in batches.
template <class Color>
int GrayTripError(int16_t space, int32_t maximum, FilterResult (*convert)(int16_t, int16_t, Color*, int16_t)) {
    // One element per level, both ends included, so the index doubles as the original value and no
    // copy is needed.
    std::vector<Color> colors(size_t(maximum) + 1);
    for (size_t v = 0; v < colors.size(); ++v)
        colors[v].c[0] = decltype(Color{}.c[0])(v);
    int worst = 0;
    // The 32769 levels at 16 bits exceed what an int16_t count can hold, so they go in runs of
    // 16384, 16384 and 1.
    for (size_t first = 0; first < colors.size(); first += 16384) {
        const auto count = int16_t(std::min<size_t>(16384, colors.size() - first));
        EXPECT_EQ(convert(FILTER_SPACE_GRAY, space, colors.data() + first, count), FILTER_OK);
        EXPECT_EQ(convert(space, FILTER_SPACE_GRAY, colors.data() + first, count), FILTER_OK);
    }
    for (size_t v = 0; v < colors.size(); ++v)
        worst = std::max(worst, std::abs(int(colors[v].c[0]) - int(v)));
    return worst;
}

TEST_F(ColorSpaceSuiteTest, GrayLevelsComeBackFromEverySpace) {
    // Exactly, except through Lab, whose L has fewer levels than gray in the shadows.
    for (int16_t space : {FILTER_SPACE_RGB, FILTER_SPACE_HSB, FILTER_SPACE_HSL, FILTER_SPACE_CMYK}) {
        EXPECT_EQ(GrayTripError<FilterColor8>(space, 255, ColorSpaceSuite::Convert8), 0) << "space " << space;
        EXPECT_EQ(GrayTripError<FilterColor16>(space, 32768, ColorSpaceSuite::Convert16), 0) << "space " << space;
    }
    EXPECT_LE(GrayTripError<FilterColor8>(FILTER_SPACE_LAB, 255, ColorSpaceSuite::Convert8), 1);
    EXPECT_LE(GrayTripError<FilterColor16>(FILTER_SPACE_LAB, 32768, ColorSpaceSuite::Convert16), 4);
}

TEST_F(ColorSpaceSuiteTest, ComponentsASpaceDoesNotUseComeOutZero) {
    // The 40 passed as black must not linger in c[3], which gray does not use.
    EXPECT_EQ(Convert8(FILTER_SPACE_CMYK, FILTER_SPACE_GRAY, {{10, 20, 30, 40}}).c[3], 0);
    const FilterColor8 rgb = Convert8(FILTER_SPACE_CMYK, FILTER_SPACE_RGB, {{0, 0, 0, 0}});
    EXPECT_EQ(rgb.c[0], 255);
    EXPECT_EQ(rgb.c[3], 0);
}

TEST_F(ColorSpaceSuiteTest, BadCallsAreRefusedAndWriteNothing) {
    FilterColor8 color{{1, 2, 3, 4}};
    EXPECT_EQ(procs.convert8(FILTER_SPACE_RGB, 9, &color, 1), FILTER_ERR_PARAM);
    EXPECT_EQ(procs.convert8(FILTER_SPACE_NONE, FILTER_SPACE_RGB, &color, 1), FILTER_ERR_PARAM);
    EXPECT_EQ(procs.convert8(FILTER_SPACE_RGB, FILTER_SPACE_GRAY, &color, -1), FILTER_ERR_PARAM);
    EXPECT_EQ(procs.convert8(FILTER_SPACE_RGB, FILTER_SPACE_GRAY, nullptr, 1), FILTER_ERR_PARAM);
    // The colour still holds its starting values, so the refusals above came before any write.
    EXPECT_EQ(color.c[0], 1);
    EXPECT_EQ(color.c[3], 4);
    uint8_t eight = 7;
    EXPECT_EQ(procs.convert16to8(nullptr, &eight, 1), FILTER_ERR_PARAM);
    EXPECT_EQ(procs.convert8to16(&eight, nullptr, 1), FILTER_ERR_PARAM);
    EXPECT_EQ(procs.convert32to8(nullptr, &eight, -3), FILTER_ERR_PARAM);
    // A count of 0 touches no memory, so null pointers are accepted here, unlike with the negative
    // count just before.
    EXPECT_EQ(procs.convert32to8(nullptr, nullptr, 0), FILTER_OK);
}

TEST_F(ColorSpaceSuiteTest, TheLargestBatchIsConvertedWhole) {
    // The plug-in converts in batches of up to 32000; the 16-bit count allows 32767.
    std::vector<FilterColor8> colors(32767, FilterColor8{{255, 0, 0, 0}});
    // Both ends are checked because a batch cut short would leave its tail as RGB red, where c[1]
    // is 0 instead of full magenta.
    ASSERT_EQ(procs.convert8(FILTER_SPACE_RGB, FILTER_SPACE_CMYK, colors.data(), int16_t(colors.size())), FILTER_OK);
    EXPECT_EQ(colors.front().c[1], 255);
    EXPECT_EQ(colors.back().c[1], 255);
    EXPECT_EQ(colors.back().c[2], 255);
}

}  // namespace
}  // namespace FilterHost::Testing
