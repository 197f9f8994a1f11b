/*
 * Turns the bit-based layout a plug-in describes into byte steps, or refuses it whole.
 */
#include "FilterHost/Suites/PixelMemory.h"

#include "FilterHost/Documents/SampleDepth.h"

namespace FilterHost {

std::optional<PixelMemory> PixelMemory::From(const FilterPixelMemoryDesc* desc) {
    if (!desc || !desc->data || !SampleDepth::Valid(desc->depth))
        return std::nullopt;
    if (desc->bitOffset < 0 || desc->bitOffset % 8 || desc->rowBits % 8 || desc->colBits % 8)
        return std::nullopt;
    // Row steps are not compared with a row's width, which is unknown here; ScaledRead::Bands
    // keeps overlapping rows on one thread.
    if (desc->colBits < desc->depth || desc->rowBits <= 0)
        return std::nullopt;
    return PixelMemory{static_cast<uint8_t*>(desc->data) + desc->bitOffset / 8, size_t(desc->rowBits / 8),
                       size_t(desc->colBits / 8), desc->depth};
}

}  // namespace FilterHost
