#include "FilterHost/Documents/SampleCopy.h"

#include <cstring>
#include <numeric>

#if defined(__x86_64__)
#include <immintrin.h>
#define FILTERHOST_MASKED_STORES 1
#endif

namespace FilterHost {

namespace {

// Four samples per step: the moves are independent, so they overlap instead of waiting on
// the loop's counters.
template <size_t Bytes>
void Strided(const uint8_t* from, size_t fromStep, uint8_t* to, size_t toStep, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4, from += 4 * fromStep, to += 4 * toStep) {
        std::memcpy(to, from, Bytes);
        std::memcpy(to + toStep, from + fromStep, Bytes);
        std::memcpy(to + 2 * toStep, from + 2 * fromStep, Bytes);
        std::memcpy(to + 3 * toStep, from + 3 * fromStep, Bytes);
    }
    for (; i < count; ++i, from += fromStep, to += toStep)
        std::memcpy(to, from, Bytes);
}

#if FILTERHOST_MASKED_STORES
bool HasMaskedStores() {
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has;
}

// Whole blocks of 64 bytes, each stored through its mask. Returns how many bytes they cover.
__attribute__((target("avx512bw"))) size_t MaskedBlocks(const uint8_t* from, uint8_t* to, size_t bytes,
                                                        const uint64_t* masks, size_t period) {
    size_t offset = 0;
    size_t block = 0;
    for (; offset + 64 <= bytes; offset += 64) {
        _mm512_mask_storeu_epi8(to + offset, masks[block], _mm512_loadu_si512(from + offset));
        block = block + 1 == period ? 0 : block + 1;
    }
    return offset;
}
#else
bool HasMaskedStores() { return false; }
#endif

}  // namespace

SampleCopy::SampleCopy(size_t fromStep, size_t toStep, size_t sampleBytes)
    : fromStep_(fromStep), toStep_(toStep), sampleBytes_(sampleBytes) {
    masked_ = fromStep == toStep && fromStep != sampleBytes && fromStep <= kMaxMaskedStep && HasMaskedStores();
    if (masked_)
        BuildMasks();
}

void SampleCopy::BuildMasks() {
    // The pattern of sample bytes repeats every step bytes, so every lcm(step, 64) bytes at
    // the block boundaries.
    maskPeriod_ = toStep_ / std::gcd(toStep_, kBlockBytes);
    size_t inStep = 0;
    for (size_t byte = 0; byte < maskPeriod_ * kBlockBytes; ++byte) {
        if (inStep < sampleBytes_)
            masks_[byte / kBlockBytes] |= uint64_t(1) << (byte % kBlockBytes);
        inStep = inStep + 1 == toStep_ ? 0 : inStep + 1;
    }
}

void SampleCopy::Run(const uint8_t* from, uint8_t* to, size_t count) const {
    if (count == 0)
        return;
    if (fromStep_ == sampleBytes_ && toStep_ == sampleBytes_) {
        std::memcpy(to, from, count * sampleBytes_);
        return;
    }
#if FILTERHOST_MASKED_STORES
    if (masked_) {
        // The samples that end inside the blocks are done; the rest are moved one by one.
        const size_t covered = MaskedBlocks(from, to, (count - 1) * toStep_ + sampleBytes_, masks_.data(), maskPeriod_);
        const size_t done = covered < sampleBytes_ ? 0 : (covered - sampleBytes_) / toStep_ + 1;
        from += done * fromStep_;
        to += done * toStep_;
        count -= done;
    }
#endif
    switch (sampleBytes_) {
    case 1:
        return Strided<1>(from, fromStep_, to, toStep_, count);
    case 2:
        return Strided<2>(from, fromStep_, to, toStep_, count);
    case 4:
        return Strided<4>(from, fromStep_, to, toStep_, count);
    default:
        for (size_t i = 0; i < count; ++i)
            std::memcpy(to + i * toStep_, from + i * fromStep_, sampleBytes_);
    }
}

}  // namespace FilterHost
