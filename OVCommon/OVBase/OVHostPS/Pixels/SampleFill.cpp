#include "OVHostPS/Pixels/SampleFill.h"

#include "FilterAPI/FilterTypes.h"
#include "OVHostPS/Pixels/ImageBuffer.h"

#include <cstring>

namespace OV::Host::PS {

namespace {

constexpr uint16_t kLargest16 = FILTER_SAMPLE16_MAX;
constexpr float kLargest32 = 1.0f;

// Copies bytes because a uint8_t pointer promises no alignment for wider samples.
void FillSample(uint8_t* sample, int32_t depth) {
    if (depth == 8)
        *sample = 255;
    else if (depth == 16)
        std::memcpy(sample, &kLargest16, sizeof kLargest16);
    else if (depth == 32)
        std::memcpy(sample, &kLargest32, sizeof kLargest32);
}

}  // namespace

// SampleAt resolves the layout, so planar and interleaved buffers both work.
void SampleFill::Plane(ImageBuffer& buffer, int32_t plane) {
    const Rect rect = buffer.GetRect();
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
            FillSample(buffer.SampleAt(y, x, plane), buffer.depth);
}

// With 4 channels and first 3, just the fourth is filled; first equal to channels fills nothing.
void SampleFill::Channels(void* row, int32_t depth, int32_t width, int32_t channels, int32_t first) {
    const int32_t sampleBytes = depth / 8;
    auto* pixel = static_cast<uint8_t*>(row);
    for (int32_t x = 0; x < width; ++x, pixel += size_t(channels) * size_t(sampleBytes))
        for (int32_t c = first; c < channels; ++c)
            FillSample(pixel + size_t(c) * size_t(sampleBytes), depth);
}

}  // namespace OV::Host::PS
