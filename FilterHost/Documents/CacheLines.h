#pragma once

#include <cstddef>
#include <cstdint>

namespace FilterHost {

// Asks for every cache line that bytes from `from` on touch, also the last when they do not
// start on a line. The rows of a narrow area lie far apart, which the processor's own
// prefetching follows badly: their lines are asked for a few rows ahead of their use.
class CacheLines {
public:
    static constexpr size_t kLineBytes = 64;
    // How many rows ahead of its use a row's lines are asked for.
    static constexpr int32_t kRowsAhead = 6;

    static void Prefetch(const uint8_t* from, size_t bytes) { Ask<0>(from, bytes); }
    static void PrefetchForWrite(const uint8_t* from, size_t bytes) { Ask<1>(from, bytes); }

private:
    template <int ForWrite>
    static void Ask(const uint8_t* from, size_t bytes) {
        const uint8_t* end = from + bytes;
        for (const uint8_t* line = from - reinterpret_cast<uintptr_t>(from) % kLineBytes; line < end;
             line += kLineBytes)
            __builtin_prefetch(line, ForWrite);
    }
};

}  // namespace FilterHost
