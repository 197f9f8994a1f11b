#pragma once

#include "FilterHost/Documents/DocumentLayout.h"

#include <cstddef>
#include <cstdint>

namespace FilterHost {

// Samples between a TIFF file's encoding and the document's: 16-bit samples are rescaled (see
// DocumentLayout), CIELAB a and b change between signed and offset by half the range; other
// 8-bit samples and float samples are alike in both.
class TiffSamples {
public:
    enum class Direction { FromFile, ToFile };

    // `count` pixels of `planes` samples each, which are the document's planes from `firstPlane`
    // on; src and dst advance by their own pixel sizes.
    struct PixelRun {
        const uint8_t* src;
        size_t srcPixelBytes;
        uint8_t* dst;
        size_t dstPixelBytes;
        size_t count;
    };

    // Whether the layout's samples are stored in the file as in the document.
    static bool AsInFile(const DocumentLayout& layout);
    static void ConvertPixels(Direction direction, const DocumentLayout& layout, const PixelRun& run,
                              int32_t firstPlane, int32_t planes);
    // Whole rows of every plane; src and dst may be the same.
    static void ConvertRows(Direction direction, const DocumentLayout& layout, const uint8_t* src, uint8_t* dst,
                            size_t rows);
};

}  // namespace FilterHost
