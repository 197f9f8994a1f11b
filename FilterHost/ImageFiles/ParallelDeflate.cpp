#include "FilterHost/ImageFiles/ParallelDeflate.h"

#include "FilterHost/Base/ParallelWork.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>

namespace FilterHost {

namespace {

constexpr size_t kWindowBytes = 32768;
constexpr size_t kFlushBytes = 16;  // the empty stored block that ends a piece, and the bits before it
constexpr size_t kSampleBytes = size_t{128} << 10;
constexpr int kHighestAdaptiveLevel = 6;

struct EndDeflate {
    void operator()(z_stream* z) const {
        deflateEnd(z);
        delete z;
    }
};
using Deflater = std::unique_ptr<z_stream, EndDeflate>;

Deflater NewDeflater(int level, int strategy) {
    Deflater z(new z_stream{});
    // Raw deflate (negative window bits): the zlib header and checksum are written once for all pieces.
    if (deflateInit2(z.get(), level, Z_DEFLATED, -15, 8, strategy) != Z_OK) {
        delete z.release();
        throw std::bad_alloc();
    }
    return z;
}

// The piece [begin, end) of data, deflated after the window before it.
std::vector<uint8_t> DeflatePiece(std::span<const uint8_t> data, size_t begin, size_t end, int level, int strategy) {
    Deflater z = NewDeflater(level, strategy);
    const size_t window = std::min(begin, kWindowBytes);
    if (window > 0 && deflateSetDictionary(z.get(), data.data() + begin - window, static_cast<uInt>(window)) != Z_OK) {
        throw std::bad_alloc();
    }
    const bool last = end == data.size();
    z->next_in = const_cast<Bytef*>(data.data() + begin);  // zlib only reads its input
    z->avail_in = static_cast<uInt>(end - begin);
    // The bound holds the piece in one call; should it not, deflate goes on with more room.
    std::vector<uint8_t> out(deflateBound(z.get(), static_cast<uLong>(end - begin)) + kFlushBytes);
    size_t used = 0;
    for (;;) {
        z->next_out = out.data() + used;
        z->avail_out = static_cast<uInt>(out.size() - used);
        const int result = deflate(z.get(), last ? Z_FINISH : Z_SYNC_FLUSH);
        used = out.size() - z->avail_out;
        if (result == Z_STREAM_ERROR) {
            throw std::bad_alloc();
        }
        if (last ? result == Z_STREAM_END : z->avail_out != 0) {
            break;
        }
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return out;
}

// Runs only or the full search, whichever deflates a sample from the middle of the piece smaller.
int PieceStrategy(std::span<const uint8_t> data, size_t begin, size_t end, int level) {
    if (level == 0) {
        return Z_DEFAULT_STRATEGY;
    }
    if (level > kHighestAdaptiveLevel) {
        return Z_FILTERED;
    }
    const size_t sampleBytes = std::min(kSampleBytes, end - begin);
    const size_t sampleBegin = begin + (end - begin - sampleBytes) / 2;
    const std::span<const uint8_t> sample = data.subspan(0, sampleBegin + sampleBytes);
    const size_t runs = DeflatePiece(sample, sampleBegin, sample.size(), level, Z_RLE).size();
    const size_t searched = DeflatePiece(sample, sampleBegin, sample.size(), level, Z_FILTERED).size();
    return runs <= searched ? Z_RLE : Z_FILTERED;
}

// CMF and FLG: deflate with a 32 KiB window, the level's class, no dictionary, and the check bits.
void AppendHeader(std::vector<uint8_t>& out, int level) {
    const int levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    const unsigned header = 0x7800u | static_cast<unsigned>(levelClass) << 6;
    const unsigned check = 31 - header % 31;
    out.push_back(static_cast<uint8_t>(header >> 8));
    out.push_back(static_cast<uint8_t>((header | check) & 0xFF));
}

}  // namespace

std::vector<uint8_t> ParallelDeflate::Compress(std::span<const uint8_t> data, int level) {
    const size_t pieces = std::max<size_t>(1, (data.size() + kPieceBytes - 1) / kPieceBytes);
    std::vector<std::vector<uint8_t>> deflated(pieces);
    std::vector<uLong> checksums(pieces);
    ParallelWork::ForEach(pieces, [&](size_t piece) {
        const size_t begin = piece * kPieceBytes;
        const size_t end = std::min(data.size(), begin + kPieceBytes);
        deflated[piece] = DeflatePiece(data, begin, end, level, PieceStrategy(data, begin, end, level));
        checksums[piece] = adler32(adler32(0, nullptr, 0), data.data() + begin, static_cast<uInt>(end - begin));
    });
    size_t total = 6;
    for (const auto& piece : deflated) {
        total += piece.size();
    }
    std::vector<uint8_t> out;
    out.reserve(total);
    AppendHeader(out, level);
    uLong checksum = adler32(0, nullptr, 0);
    for (size_t piece = 0; piece < pieces; ++piece) {
        out.insert(out.end(), deflated[piece].begin(), deflated[piece].end());
        const size_t length = std::min(data.size() - piece * kPieceBytes, kPieceBytes);
        checksum = adler32_combine(checksum, checksums[piece], static_cast<z_off_t>(length));
        deflated[piece] = {};
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(checksum >> shift));
    }
    return out;
}

}  // namespace FilterHost
