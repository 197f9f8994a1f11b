#pragma once

#include "FilterHost/Documents/Document.h"

#include <cstdint>
#include <cstring>

namespace FilterHost::Testing {

// A document whose 8-bit sample at (x, y, plane) is x + 16 y + 64 plane (mod 256); 16-bit
// documents hold 100 times that, 32-bit ones that / 255.
inline Document PatternDocument(int32_t width, int32_t height, int32_t colorPlanes = 3, int32_t depth = 8,
                                bool alpha = false) {
    Document doc;
    doc.width = width;
    doc.height = height;
    doc.colorPlanes = colorPlanes;
    doc.depth = depth;
    doc.hasTransparency = alpha;
    doc.mode = colorPlanes == 1 ? (depth == 8    ? FILTER_MODE_GRAY
                                   : depth == 16 ? FILTER_MODE_GRAY16
                                                 : FILTER_MODE_GRAY32)
                                : (depth == 8    ? FILTER_MODE_RGB
                                   : depth == 16 ? FILTER_MODE_RGB48
                                                 : FILTER_MODE_RGB96);
    doc.pixels.resize(doc.RowBytes() * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t p = 0; p < doc.Planes(); ++p) {
                const int32_t value = (x + 16 * y + 64 * p) & 0xFF;
                uint8_t* sample = doc.Row(y) + (size_t(x) * size_t(doc.Planes()) + size_t(p)) * doc.SampleBytes();
                if (depth == 16) {
                    const auto v = uint16_t(value * 100);
                    std::memcpy(sample, &v, 2);
                } else if (depth == 32) {
                    const float v = float(value) / 255.0f;
                    std::memcpy(sample, &v, 4);
                } else {
                    *sample = uint8_t(value);
                }
            }
    return doc;
}

inline int32_t Pattern(int32_t x, int32_t y, int32_t plane) { return (x + 16 * y + 64 * plane) & 0xFF; }

inline int32_t DocSample(const Document& doc, int32_t x, int32_t y, int32_t plane) {
    return doc.Row(y)[size_t(x) * size_t(doc.Planes()) + size_t(plane)];
}

}  // namespace FilterHost::Testing
