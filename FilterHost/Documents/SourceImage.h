#pragma once

#include "FilterHost/Documents/Document.h"

#include <cstddef>
#include <cstdint>

namespace FilterHost {

// Interleaved samples that areas are read from: a document's pixels, or its selection (one
// 8-bit plane).
struct SourceImage {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;
    int32_t depth = 8;

    size_t SampleBytes() const { return size_t(depth / 8); }
    size_t PixelBytes() const { return SampleBytes() * size_t(planes); }
    size_t RowBytes() const { return PixelBytes() * size_t(width); }
    const uint8_t* Pixel(int64_t row, int64_t column) const {
        return pixels + size_t(row) * RowBytes() + size_t(column) * PixelBytes();
    }

    static SourceImage Of(const Document& document);
    // The selection of document; no pixels when it has none.
    static SourceImage SelectionOf(const Document& document);

    // The bytes of a sample of this depth for an 8-bit value 0..255 (padding and dummy
    // planes): 16-bit samples scale to 0..32768, 32-bit ones to 0.0..1.0.
    static void Fill(int32_t depth, int32_t value, uint8_t* sample);
};

}  // namespace FilterHost
