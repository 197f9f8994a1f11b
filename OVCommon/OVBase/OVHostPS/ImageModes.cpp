/*
 * Answers questions about a host image mode, in part by using its number as an index into three
 * parallel tables. Known guards each lookup, so a negative or too large mode gets a default
 * instead of reading outside a table. The 8-bit mapping and the depth test use the mode constants
 * directly, not the tables.
 */
#include "OVHostPS/ImageModes.h"

#include "FilterAPI/FilterTypes.h"

#include <array>

namespace OV::Host::PS {

namespace {

constexpr int32_t kModeCount = 18;
constexpr int32_t kNoCount = -1;

// Entry i of each of the three tables describes mode i, so they must keep the same order; mode 16,
// for instance, has 32 bits, 3 channels and the RGB space.
constexpr std::array<int32_t, kModeCount> kBits = {1, 8, 8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 8, 16, 32, 32};
constexpr std::array<int32_t, kModeCount> kChannels = {1, 1, 3, 3, 4, 3,        3, kNoCount, 1,
                                                       3, 1, 3, 3, 4, kNoCount, 1, 3,        1};
constexpr std::array<int32_t, kModeCount> kSpaces = {
    FILTER_SPACE_NONE, FILTER_SPACE_GRAY, FILTER_SPACE_NONE, FILTER_SPACE_RGB,  FILTER_SPACE_CMYK, FILTER_SPACE_HSL,
    FILTER_SPACE_HSB,  FILTER_SPACE_NONE, FILTER_SPACE_GRAY, FILTER_SPACE_LAB,  FILTER_SPACE_GRAY, FILTER_SPACE_RGB,
    FILTER_SPACE_LAB,  FILTER_SPACE_CMYK, FILTER_SPACE_NONE, FILTER_SPACE_GRAY, FILTER_SPACE_RGB,  FILTER_SPACE_GRAY};

bool Known(int32_t mode) { return mode >= 0 && mode < kModeCount; }

}  // namespace

int32_t ImageModes::BitsPerSample(int32_t mode) { return Known(mode) ? kBits[size_t(mode)] : 8; }

int32_t ImageModes::ColorChannels(int32_t mode, int32_t fallback) {
    // Mode 4 gives 4 whatever the fallback; mode 7 holds kNoCount, so a fallback of 5 gives 5.
    return Known(mode) && kChannels[size_t(mode)] != kNoCount ? kChannels[size_t(mode)] : fallback;
}

int32_t ImageModes::ColorSpace(int32_t mode) { return Known(mode) ? kSpaces[size_t(mode)] : FILTER_SPACE_NONE; }

int32_t ImageModes::EightBitCounterpart(int32_t mode) {
    switch (mode) {
    case FILTER_MODE_GRAY16:
    case FILTER_MODE_GRAY32:
        return FILTER_MODE_GRAY;
    case FILTER_MODE_RGB48:
    case FILTER_MODE_RGB96:
        return FILTER_MODE_RGB;
    case FILTER_MODE_LAB48:
        return FILTER_MODE_LAB;
    case FILTER_MODE_CMYK64:
        return FILTER_MODE_CMYK;
    case FILTER_MODE_DEEP_MULTICHANNEL:
        return FILTER_MODE_MULTICHANNEL;
    case FILTER_MODE_DUOTONE16:
        return FILTER_MODE_DUOTONE;
    default:
        return mode;
    }
}

// Relies on the numbering: every mode between these two constants counts as high depth.
bool ImageModes::IsHighDepth(int32_t mode) { return mode >= FILTER_MODE_GRAY16 && mode <= FILTER_MODE_GRAY32; }

}  // namespace OV::Host::PS
