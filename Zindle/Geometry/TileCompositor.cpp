#include "Zindle/Geometry/TileCompositor.h"

#include "FilterAPI/FilterTypes.h"

#include <cstring>

namespace Zindle {

namespace {

// The bubble's value of channel k: its colour with 3 or 4 planes, the mean of its colour with
// 1 or 2; the last channel of a 2- or 4-plane pixel (transparency) is raised towards opaque.
uint32_t BubbleValue(const uint8_t* rgb, int32_t planes, int32_t channel) {
    if ((planes == 2 || planes == 4) && channel == planes - 1)
        return 255;
    if (planes >= 3)
        return rgb[channel];
    return (uint32_t(rgb[0]) + rgb[1] + rgb[2]) / 3;
}

uint8_t Blend(uint8_t s, uint32_t v, uint32_t a) { return uint8_t((v * a + s * (255 - a)) / 255); }

uint16_t Blend(uint16_t s, uint32_t v, uint32_t a) {
    const uint32_t scaled = v * FILTER_SAMPLE16_MAX / 255;
    return uint16_t((scaled * a + s * (255 - a)) / 255);
}

float Blend(float s, uint32_t v, uint32_t a) {
    const float coverage = float(a);
    return (float(v) / 255.0f * coverage + s * (255.0f - coverage)) / 255.0f;
}

template <class Sample>
Sample Load(const uint8_t* at) {
    Sample sample;
    std::memcpy(&sample, at, sizeof sample);
    return sample;
}

template <class Sample>
void Store(uint8_t* at, Sample sample) {
    std::memcpy(at, &sample, sizeof sample);
}

template <class Sample>
void BlendPixel(const TileCompositor::Target& t, const uint8_t* source, uint8_t* destination, const uint8_t* rgb,
                uint32_t a) {
    for (int32_t k = 0; k < t.planes; ++k) {
        const size_t offset = size_t(k) * sizeof(Sample);
        Store(destination + offset, Blend(Load<Sample>(source + offset), BubbleValue(rgb, t.planes, k), a));
    }
}

// The end of the run of pixels from j on that the bubble does not cover.
int32_t UncoveredRunEnd(const uint8_t* alpha, int32_t j, int32_t width) {
    while (j < width && alpha[j] == 0)
        ++j;
    return j;
}

// Row by row; a run of pixels the bubble does not cover is written as CopyUntouched writes it,
// which is what blending each of them with coverage 0 gives.
template <class Sample>
void CompositeAt(const TileCompositor::Target& t, const TileCompositor::Bubble& bubble) {
    for (int32_t i = 0; i < t.height; ++i) {
        const uint8_t* alpha = bubble.alpha + i * bubble.rowPixels;
        const uint8_t* rgb = bubble.rgb + 3 * (i * bubble.rowPixels);
        const uint8_t* source = t.source.data + i * t.source.rowBytes;
        uint8_t* destination = t.destination.data + i * t.destination.rowBytes;
        for (int32_t j = 0; j < t.width;) {
            if (const int32_t end = UncoveredRunEnd(alpha, j, t.width); end > j) {
                TileCompositor::CopyUntouched(TileCompositor::Part(t, j, i, end - j, 1));
                j = end;
                continue;
            }
            BlendPixel<Sample>(t, source + j * t.source.columnBytes, destination + j * t.destination.columnBytes,
                               rgb + ptrdiff_t{3} * j, alpha[j]);
            ++j;
        }
    }
}

// Calls move(source, destination, pixels) for each run of pixels whose samples lie next to each
// other on both sides: whole rows when both are interleaved without gaps, else single pixels.
template <class RunMove>
void ForEachRun(const TileCompositor::Target& t, RunMove move) {
    const size_t pixelBytes = size_t(t.planes) * size_t(t.depth / 8);
    const bool rowsContiguous =
        t.source.columnBytes == ptrdiff_t(pixelBytes) && t.destination.columnBytes == ptrdiff_t(pixelBytes);
    for (int32_t i = 0; i < t.height; ++i) {
        const uint8_t* source = t.source.data + i * t.source.rowBytes;
        uint8_t* destination = t.destination.data + i * t.destination.rowBytes;
        if (rowsContiguous) {
            move(source, destination, size_t(t.width));
            continue;
        }
        for (int32_t j = 0; j < t.width; ++j)
            move(source + j * t.source.columnBytes, destination + j * t.destination.columnBytes, size_t(1));
    }
}

// The samples as they are: Blend with coverage 0 gives s exactly for integer samples.
void CopySamples(const TileCompositor::Target& t) {
    const size_t pixelBytes = size_t(t.planes) * size_t(t.depth / 8);
    ForEachRun(t, [&](const uint8_t* source, uint8_t* destination, size_t pixels) {
        std::memmove(destination, source, pixels * pixelBytes);
    });
}

// Float samples blended with coverage 0, as Composite would, a block at a time so that the
// compiler computes a block's samples together; each result is the same as computed alone.
void BlendUncoveredFloats(const TileCompositor::Target& t) {
    constexpr size_t kBlock = 8;
    ForEachRun(t, [&](const uint8_t* source, uint8_t* destination, size_t pixels) {
        const size_t samples = pixels * size_t(t.planes);
        size_t i = 0;
        for (; i + kBlock <= samples; i += kBlock) {
            float block[kBlock];
            std::memcpy(block, source + i * sizeof(float), sizeof block);
            for (float& sample : block)
                sample = Blend(sample, 0, 0);
            std::memcpy(destination + i * sizeof(float), block, sizeof block);
        }
        for (; i < samples; ++i)
            Store(destination + i * sizeof(float), Blend(Load<float>(source + i * sizeof(float)), 0, 0));
    });
}

}  // namespace

bool TileCompositor::Supports(int32_t planes, int32_t depth) {
    return planes >= 1 && planes <= 4 && (depth == 8 || depth == 16 || depth == 32);
}

void TileCompositor::Composite(const Target& target, const Bubble& bubble) {
    if (!Supports(target.planes, target.depth))
        return;
    if (target.depth == 8)
        CompositeAt<uint8_t>(target, bubble);
    else if (target.depth == 16)
        CompositeAt<uint16_t>(target, bubble);
    else if (target.depth == 32)
        CompositeAt<float>(target, bubble);
}

void TileCompositor::CopyUntouched(const Target& target) {
    if (!Supports(target.planes, target.depth))
        return;
    if (target.depth == 32)
        BlendUncoveredFloats(target);
    else
        CopySamples(target);
}

TileCompositor::Target TileCompositor::Part(const Target& target, int32_t x, int32_t y, int32_t width, int32_t height) {
    Target part = target;
    part.source.data += y * target.source.rowBytes + x * target.source.columnBytes;
    part.destination.data += y * target.destination.rowBytes + x * target.destination.columnBytes;
    part.width = width;
    part.height = height;
    return part;
}

}  // namespace Zindle
