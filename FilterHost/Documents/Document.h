#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Documents/FileOrigin.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace FilterHost {

// An open image: colour planes plus an optional transparency plane, stored interleaved
// (every pixel's samples next to each other, rows top to bottom), an optional 8-bit
// selection, the resolution, and what the file it came from held besides its pixels.
//
// Samples: 8-bit 0..255; 16-bit 0..32768 (the plug-in interface's range); 32-bit float
// 0.0..1.0. Gray and RGB exist at 8, 16 and 32 bits, CMYK and Lab at 8 and 16 bits. CMYK
// samples are ink amounts with 0 = no ink; Lab a and b are offset by half the range.
struct Document {
    int32_t width = 0;
    int32_t height = 0;
    int16_t mode = FILTER_MODE_RGB;                 // FILTER_MODE_*, consistent with depth
    int32_t depth = 8;                              // bits per sample: 8, 16 or 32
    int32_t colorPlanes = 3;                        // 1 gray, 3 RGB and Lab, 4 CMYK
    bool hasTransparency = false;                   // one more plane after the colour planes
    double resolution = 72.0;                       // pixels per inch
    std::vector<uint8_t> pixels;                    // height rows of RowBytes()
    std::optional<std::vector<uint8_t>> selection;  // width × height, 0 outside .. 255 inside
    FileOrigin origin;

    int32_t Planes() const { return colorPlanes + (hasTransparency ? 1 : 0); }
    size_t SampleBytes() const { return static_cast<size_t>(depth / 8); }
    size_t PixelBytes() const { return SampleBytes() * static_cast<size_t>(Planes()); }
    size_t RowBytes() const { return PixelBytes() * static_cast<size_t>(width); }
    uint8_t* Row(int32_t y) { return pixels.data() + RowBytes() * static_cast<size_t>(y); }
    const uint8_t* Row(int32_t y) const { return pixels.data() + RowBytes() * static_cast<size_t>(y); }
};

}  // namespace FilterHost
