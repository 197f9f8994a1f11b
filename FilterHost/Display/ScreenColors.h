#pragma once

#include <cstdint>

namespace FilterHost {

// The screen's RGB for rows of 8-bit pixels of the modes a preview comes in: gray, RGB, CMYK
// and Lab, through ColorConversion's formulas. CMYK in integers (exactly), Lab through tables
// of ColorConversion's steps (within a level of the direct conversion). The common layouts
// (one plane per byte interleaved, or planar) have loops the compiler vectorises, and packed
// RGB uses SSSE3 where the processor has it.
class ScreenColors {
public:
    static bool Shows(int32_t mode);
    // Colour planes of a mode Shows.
    static int32_t Channels(int32_t mode);

    // count pixels from first (plane p of pixel i at first[i × colBytes + p × planeBytes]) as
    // 0x00RRGGBB into out.
    static void ConvertRow(int32_t mode, const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count,
                           uint32_t* out);

private:
    static void GrayRow(const uint8_t* first, int32_t colBytes, int32_t count, uint32_t* out);
    static void RgbRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out);
    static void CmykRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out);
    static void LabRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out);
};

}  // namespace FilterHost
