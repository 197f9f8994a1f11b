#pragma once

#include <cstdint>

namespace OV::Host::PS {

class ImageBuffer;

// Fills samples with the largest value of their depth (255, 32768, 1.0): what a plane reads as
// when the document has no channel for it.
class SampleFill {
public:
    // Every sample of one plane of buffer.
    static void Plane(ImageBuffer& buffer, int32_t plane);
    // Channels first .. channels - 1 of each of width pixels of an interleaved row.
    static void Channels(void* row, int32_t depth, int32_t width, int32_t channels, int32_t first);
};

}  // namespace OV::Host::PS
