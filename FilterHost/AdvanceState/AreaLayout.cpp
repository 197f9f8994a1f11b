/*
 * Computes the strides and total size of a requested area from its rectangle, plane count and
 * sample size, giving up at the first product that is too large.
 */
#include "FilterHost/AdvanceState/AreaLayout.h"

#include <cstdint>

namespace FilterHost {

namespace {

// The limit is INT32_MAX because strides are later narrowed to the record's int32_t fields.
bool Multiply(size_t a, size_t b, size_t& product) {
    return !__builtin_mul_overflow(a, b, &product) && product <= size_t(INT32_MAX);
}

}  // namespace

std::optional<AreaLayout> AreaLayout::For(const PixelRequest& request, size_t sampleBytes) {
    if (request.Empty() || request.Planes() <= 0 || request.Planes() > INT32_MAX)
        return std::nullopt;
    AreaLayout layout;
    layout.width = request.Width();
    layout.height = request.Height();
    layout.planes = int32_t(request.Planes());
    layout.sampleBytes = sampleBytes;
    size_t pixelBytes = 0;
    size_t rowSamples = 0;
    if (!Multiply(size_t(layout.planes), sampleBytes, pixelBytes) ||
        !Multiply(size_t(layout.width), sampleBytes, rowSamples))
        return std::nullopt;
    // For 10 × 4 pixels with 3 planes of 2 bytes, planar strides are column 2, row 20 and plane
    // 80; interleaved ones are column 6, row 60 and plane 2. Both total 240.
    if (request.Planar()) {
        layout.columnBytes = sampleBytes;
        layout.rowBytes = rowSamples;
        if (!Multiply(layout.rowBytes, size_t(layout.height), layout.planeBytes) ||
            !Multiply(layout.planeBytes, size_t(layout.planes), layout.totalBytes))
            return std::nullopt;
    } else {
        layout.columnBytes = pixelBytes;
        layout.planeBytes = sampleBytes;
        if (!Multiply(pixelBytes, size_t(layout.width), layout.rowBytes) ||
            !Multiply(layout.rowBytes, size_t(layout.height), layout.totalBytes))
            return std::nullopt;
    }
    return layout;
}

}  // namespace FilterHost
