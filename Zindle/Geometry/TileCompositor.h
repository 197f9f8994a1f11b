#pragma once

#include <cstddef>
#include <cstdint>

namespace Zindle {

// Blends the bubble's RGBA tile over the input samples into the output samples, at 1 to 4
// interleaved channels and 8, 16 (0 to 32768) or 32 (float 0 to 1) bits per channel. Works on
// raw rows and knows nothing of the toolkit.
class TileCompositor {
public:
    // Samples: the first channel of pixel (0, 0) and the strides in bytes.
    struct Samples {
        uint8_t* data = nullptr;
        ptrdiff_t rowBytes = 0;
        ptrdiff_t columnBytes = 0;
    };

    // One tile: where its pixels come from and go to, its size and layout.
    struct Target {
        Samples source;
        Samples destination;
        int32_t width = 0;
        int32_t height = 0;
        int32_t planes = 0;
        int32_t depth = 0;
    };

    // The bubble over the tile: 3 colour bytes and 1 alpha byte per pixel, rows of rowPixels.
    struct Bubble {
        const uint8_t* rgb = nullptr;
        const uint8_t* alpha = nullptr;
        ptrdiff_t rowPixels = 0;
    };

    // Whether planes and depth are a layout the compositing writes; others leave the output.
    static bool Supports(int32_t planes, int32_t depth);
    static void Composite(const Target& target, const Bubble& bubble);
    // What Composite writes for a bubble that covers no pixel: the input as it is at 8 and
    // 16 bits, and the blend with coverage 0 at 32 bits (s × 255 / 255 in single precision).
    static void CopyUntouched(const Target& target);
    // The part of target that starts at (x, y) with the given size.
    static Target Part(const Target& target, int32_t x, int32_t y, int32_t width, int32_t height);
};

}  // namespace Zindle
