#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace FilterHost {

// Moves runs of samples between memory where consecutive samples lie step bytes apart: a
// plane of an interleaved image, a plane of the plug-in's memory, or plain contiguous samples.
// Only the samples' own bytes are written; the bytes between them are left alone.
// Contiguous runs become one block copy. Runs with the same step on both sides move 64 bytes
// at a time with a byte mask where the processor has masked byte stores (AVX-512BW), and the
// samples after the last whole block one by one (a masked read of a partial block costs more
// than the loop); other runs are a loop over fixed-size moves.
class SampleCopy {
public:
    // Samples of sampleBytes (1, 2 or 4; any other size is moved byte by byte).
    SampleCopy(size_t fromStep, size_t toStep, size_t sampleBytes);

    void Run(const uint8_t* from, uint8_t* to, size_t count) const;
    // Whether this copy moves samples of sampleBytes between these steps.
    bool Moves(size_t fromStep, size_t toStep, size_t sampleBytes) const {
        return fromStep == fromStep_ && toStep == toStep_ && sampleBytes == sampleBytes_;
    }

private:
    static constexpr size_t kBlockBytes = 64;
    // The widest step moved by masks: the mask pattern repeats after at most this many blocks.
    static constexpr size_t kMaxMaskedStep = 64;

    void BuildMasks();

    size_t fromStep_;
    size_t toStep_;
    size_t sampleBytes_;
    bool masked_ = false;
    // Per block of a run, which of its bytes belong to samples; the pattern repeats after
    // maskPeriod_ blocks.
    std::array<uint64_t, kMaxMaskedStep> masks_{};
    size_t maskPeriod_ = 0;
};

}  // namespace FilterHost
