#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace FilterHost {

// One zlib stream made on every core, the way parallel gzip tools do it: the data is deflated in
// pieces, each with the 32 KiB before it as its dictionary and ended on a byte boundary by a
// sync flush (the last by the stream's end), and the pieces' Adler-32 checksums are combined.
// Any zlib reader reads the result as one stream.
//
// Up to level 6 each piece is deflated either looking for runs only or searching the whole
// window, as a sample of it compresses smaller: photos, filtered, deflate as small with runs
// alone and several times faster, drawings and screenshots gain from the search. Levels 7 to 9
// always search.
class ParallelDeflate {
public:
    // level 0..9. Throws std::bad_alloc when zlib runs out of memory.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> data, int level);

    static constexpr size_t kPieceBytes = size_t{1} << 20;
};

}  // namespace FilterHost
