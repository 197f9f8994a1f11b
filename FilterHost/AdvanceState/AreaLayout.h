#pragma once

#include "FilterHost/AdvanceState/PixelRequest.h"

#include <cstddef>
#include <optional>

namespace FilterHost {

// Where sample (row, column, plane) of a delivered area lies: at row × rowBytes +
// column × columnBytes + plane × planeBytes. Interleaved areas keep a pixel's samples
// together; planar ones (layout 5) hold one whole plane after another.
struct AreaLayout {
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;
    size_t sampleBytes = 0;
    size_t rowBytes = 0;
    size_t columnBytes = 0;
    size_t planeBytes = 0;
    size_t totalBytes = 0;

    // The layout of request's area, or none when its size does not fit the record's 32-bit
    // byte counts (the host cannot hand out such an area).
    static std::optional<AreaLayout> For(const PixelRequest& request, size_t sampleBytes);
};

}  // namespace FilterHost
