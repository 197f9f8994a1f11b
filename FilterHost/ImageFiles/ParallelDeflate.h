#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace FilterHost {

// One zlib stream made on every core, the way parallel gzip tools do it: the data is deflated in
// pieces, each with the 32 KiB before it as its dictionary and ended on a byte boundary by a
// sync flush (the last by the stream's end), and the pieces' Adler-32 checksums are combined.
// Any zlib reader reads the result as one stream.
class ParallelDeflate {
public:
    // level 0..9; strategy a zlib Z_* strategy. Throws std::bad_alloc when zlib runs out of memory.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> data, int level, int strategy);

    static constexpr size_t kPieceBytes = size_t{1} << 20;
};

}  // namespace FilterHost
