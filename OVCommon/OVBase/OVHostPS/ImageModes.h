#pragma once

#include <cstdint>

namespace OV::Host::PS {

// The per-mode tables of the host's image modes 0..17. Multichannel (7, 14) and unknown
// modes have no fixed channel count and count as 8 bits per sample.
class ImageModes {
public:
    static int32_t BitsPerSample(int32_t mode);
    // Colour channels of mode, or fallback for multichannel and unknown modes.
    static int32_t ColorChannels(int32_t mode, int32_t fallback);
    // The colour-services space of mode (FILTER_SPACE_*), FILTER_SPACE_NONE when it has none.
    static int32_t ColorSpace(int32_t mode);
    // The 8-bit mode of a 16- or 32-bit mode; other modes map to themselves.
    static int32_t EightBitCounterpart(int32_t mode);
    static bool IsHighDepth(int32_t mode);
};

}  // namespace OV::Host::PS
