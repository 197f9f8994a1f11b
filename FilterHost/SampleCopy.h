#pragma once

#include <cstddef>
#include <cstdint>

namespace FilterHost {

// Moves a run of samples between memory where consecutive samples lie step bytes apart: a
// plane of an interleaved image, a plane of the plug-in's memory, or plain contiguous samples.
// Contiguous runs become one block copy; others a loop over fixed-size moves.
class SampleCopy {
public:
    // count samples of sampleBytes (1, 2 or 4; any other size is moved byte by byte).
    static void Run(const uint8_t* from, size_t fromStep, uint8_t* to, size_t toStep, size_t count,
                    size_t sampleBytes);
};

}  // namespace FilterHost
