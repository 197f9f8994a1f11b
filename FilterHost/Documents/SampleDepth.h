#pragma once

#include "FilterAPI/FilterTypes.h"

#include <cstdint>

namespace FilterHost {

// Samples between the depths of the plug-in interface: 8-bit 0..255, 16-bit 0..FILTER_SAMPLE16_MAX
// (32768), 32-bit float 0.0..1.0. The rules, exact in integer arithmetic:
//   8 -> 16   ceil(v × 32768 / 255): the smallest 16-bit value that converts back to v, so
//             8 -> 16 -> 8 gives v again (0 -> 0, 1 -> 129, 255 -> 32768);
//   16 -> 8   trunc(v × 255 / 32768), 255 for values above 32768 (as the plug-in's own
//             fallback, so host and plug-in agree whichever converts);
//   32 -> 8   0 below 0.0 and for NaN, 255 above 1.0, else trunc(x × 255) in float (again as
//             the plug-in's fallback; 8 -> 32 -> 8 gives v again);
//   8 -> 32   v / 255;   16 -> 32   v / 32768 (exact);
//   32 -> 16  round(x × 32768) clamped to 0..32768, NaN 0 (16 -> 32 -> 16 is exact).
// These are the interface's conversions: the suites and the channel ports use them. A sample
// that is not handed to a plug-in but read from a file as an 8-bit level (the mask of --mask)
// takes the nearest level instead (SixteenToNearestEight, FloatToNearestEight): a 16-bit mask
// file written from 8-bit levels (v × 257) then reads back as those levels, where truncation
// would lower half of them by one.
class SampleDepth {
public:
    static uint16_t EightToSixteen(uint8_t v);
    static uint8_t SixteenToEight(uint16_t v);
    static uint8_t FloatToEight(float x);
    static uint16_t FloatToSixteen(float x);
    static float EightToFloat(uint8_t v);
    static float SixteenToFloat(uint16_t v);

    // round(v × 255 / 32768), halves up, 255 for values above 32768.
    static uint8_t SixteenToNearestEight(uint16_t v);
    // 0 below 0.0 and for NaN, 255 above 1.0, else round(x × 255), halves away from 0.
    static uint8_t FloatToNearestEight(float x);

    // One sample of fromDepth at in becomes one of toDepth at out; both may be unaligned.
    static void Convert(const uint8_t* in, int32_t fromDepth, uint8_t* out, int32_t toDepth);

    static bool Valid(int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }
};

}  // namespace FilterHost
