/*
 * Copies samples between two strides by the cheapest form that fits: one memcpy when both sides
 * are packed, a loop with a compile-time size for 1, 2 and 4 bytes, and a memcpy of the runtime
 * size per sample otherwise.
 */
#include "FilterHost/SampleCopy.h"

#include <cstring>

namespace FilterHost {

namespace {

// Four samples per step: the moves are independent, so they overlap instead of waiting on
// the loop's counters.
template <size_t Bytes>
void Strided(const uint8_t* from, size_t fromStep, uint8_t* to, size_t toStep, size_t count) {
    size_t i = 0;
    // With a count of 10 this loop runs at i = 0 and i = 4 and stops at 8; the loop below moves
    // the last two.
    for (; i + 4 <= count; i += 4, from += 4 * fromStep, to += 4 * toStep) {
        std::memcpy(to, from, Bytes);
        std::memcpy(to + toStep, from + fromStep, Bytes);
        std::memcpy(to + 2 * toStep, from + 2 * fromStep, Bytes);
        std::memcpy(to + 3 * toStep, from + 3 * fromStep, Bytes);
    }
    for (; i < count; ++i, from += fromStep, to += toStep)
        std::memcpy(to, from, Bytes);
}

}  // namespace

void SampleCopy::Run(const uint8_t* from, size_t fromStep, uint8_t* to, size_t toStep, size_t count,
                     size_t sampleBytes) {
    // One packed side is not enough: a block copy would run over the other side's gaps.
    if (fromStep == sampleBytes && toStep == sampleBytes) {
        std::memcpy(to, from, count * sampleBytes);
        return;
    }
    switch (sampleBytes) {
    case 1:
        return Strided<1>(from, fromStep, to, toStep, count);
    case 2:
        return Strided<2>(from, fromStep, to, toStep, count);
    case 4:
        return Strided<4>(from, fromStep, to, toStep, count);
    default:
        for (size_t i = 0; i < count; ++i)
            std::memcpy(to + i * toStep, from + i * fromStep, sampleBytes);
    }
}

}  // namespace FilterHost
