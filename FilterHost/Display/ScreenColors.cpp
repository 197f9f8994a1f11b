#include "FilterHost/Display/ScreenColors.h"

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Documents/ColorConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZINDLE_HAVE_SSSE3_ROWS 1
#endif

namespace FilterHost {

namespace {

constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// x / 255 rounded, for x up to 65535 + 127.
constexpr uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// One channel of ink over black: (1 - ink)(1 - black), exactly ColorConversion's product
// rounded (its distance to a half level is never under 0.5 / 255).
constexpr uint32_t Paper(uint32_t ink, uint32_t black) { return Div255((255 - ink) * (255 - black)); }

uint32_t Load32(const uint8_t* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Samples R G B (x) in memory, as a little-endian word, to 0x00RRGGBB.
constexpr uint32_t SwappedRgb(uint32_t word) { return ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF); }

uint8_t Byte(double sample) { return uint8_t(std::lround(sample)); }

// ColorConversion's Lab to RGB in two tables: linear RGB is the matrix times (X(L, a), Y(L),
// Z(L, b)), so it is the sum of a part of (L, a) and one of (L, b). Each part holds its three
// channels in fixed point (kOne for a linear 1) as 21-bit lanes of one word, offset by
// kOffset so that no lane goes negative: one addition gives all three sums, and the tables
// are small enough for the cache. The transfer curve is a table fine enough to be within a
// level of the curve everywhere.
class LabTables {
public:
    static constexpr int kShift = 15;
    static constexpr int32_t kOne = 1 << kShift;

    LabTables() : byA_(size_t{256} * 256), byB_(size_t{256} * 256), encode_(size_t(kOne) + 1) {
        double matrix[3][3];
        for (size_t column = 0; column < 3; ++column) {
            ColorConversion::Triple unit{};
            unit[column] = 1;
            const auto rgb = ColorConversion::XyzToLinearRgb(unit);
            for (size_t row = 0; row < 3; ++row)
                matrix[row][column] = rgb[row];
        }
        for (int l = 0; l < 256; ++l) {
            const double lightness = l * 100.0 / 255.0;
            const double y = ColorConversion::LabToXyz({lightness, 0, 0})[1];
            for (int ab = 0; ab < 256; ++ab) {
                const double x = ColorConversion::LabToXyz({lightness, ab - 128.0, 0})[0];
                const double z = ColorConversion::LabToXyz({lightness, 0, ab - 128.0})[2];
                uint64_t& byA = byA_[size_t(l) * 256 + size_t(ab)];
                uint64_t& byB = byB_[size_t(l) * 256 + size_t(ab)];
                for (size_t c = 0; c < 3; ++c) {
                    byA |= Lane(matrix[c][0] * x + matrix[c][1] * y) << (kLaneBits * c);
                    byB |= Lane(matrix[c][2] * z) << (kLaneBits * c);
                }
            }
        }
        for (size_t i = 0; i <= size_t(kOne); ++i)
            encode_[i] = Byte(255 * ColorConversion::FromLinear(double(i) / kOne));
    }

    uint32_t operator()(uint32_t l, uint32_t a, uint32_t b) const {
        const uint64_t sums = byA_[l * 256 + a] + byB_[l * 256 + b];
        return Pack(Encoded(sums), Encoded(sums >> kLaneBits), Encoded(sums >> (2 * kLaneBits)));
    }

private:
    static constexpr int kLaneBits = 21;
    static constexpr int64_t kOffset = int64_t(1) << (kLaneBits - 2);  // a part lies within ±kOffset

    static uint64_t Lane(double linear) {
        return uint64_t(std::clamp<int64_t>(std::llround(linear * kOne), -kOffset, kOffset - 1) + kOffset);
    }
    uint32_t Encoded(uint64_t lanes) const {
        const auto linear = int32_t(lanes & ((uint64_t(1) << kLaneBits) - 1)) - int32_t(2 * kOffset);
        return encode_[size_t(std::clamp(linear, 0, kOne))];
    }

    std::vector<uint64_t> byA_, byB_;
    std::vector<uint8_t> encode_;
};

const LabTables& Lab() {
    static const LabTables tables;
    return tables;
}

#ifdef ZINDLE_HAVE_SSSE3_ROWS
// Packed R G B samples, four pixels per 16-byte load; the last pixels alone, so that nothing
// past the row is read.
[[gnu::target("ssse3")]] int32_t PackedRgbWithSsse3(const uint8_t* first, int32_t count, uint32_t* out) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    int32_t i = 0;
    for (; i + 6 <= count; i += 4) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 3 * size_t(i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(samples, order));
    }
    return i;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// The pixels of a packed R G B row done at full speed; the rest is left to the plain loop.
int32_t PackedRgbFast(const uint8_t* first, int32_t count, uint32_t* out) {
#ifdef ZINDLE_HAVE_SSSE3_ROWS
    if (HasSsse3())
        return PackedRgbWithSsse3(first, count, out);
#endif
    (void)first, (void)count, (void)out;
    return 0;
}

}  // namespace

bool ScreenColors::Shows(int32_t mode) {
    return mode == FILTER_MODE_GRAY || mode == FILTER_MODE_RGB || mode == FILTER_MODE_CMYK || mode == FILTER_MODE_LAB;
}

int32_t ScreenColors::Channels(int32_t mode) { return mode == FILTER_MODE_GRAY ? 1 : mode == FILTER_MODE_CMYK ? 4 : 3; }

void ScreenColors::ConvertRow(int32_t mode, const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count,
                              uint32_t* out) {
    switch (mode) {
    case FILTER_MODE_GRAY:
        return GrayRow(first, colBytes, count, out);
    case FILTER_MODE_RGB:
        return RgbRow(first, colBytes, planeBytes, count, out);
    case FILTER_MODE_CMYK:
        return CmykRow(first, colBytes, planeBytes, count, out);
    default:
        return LabRow(first, colBytes, planeBytes, count, out);
    }
}

void ScreenColors::GrayRow(const uint8_t* first, int32_t colBytes, int32_t count, uint32_t* out) {
    if (colBytes == 1) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = first[i] * 0x010101u;
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        out[i] = first[size_t(i) * size_t(colBytes)] * 0x010101u;
}

void ScreenColors::RgbRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out) {
    int32_t done = 0;
    if (planeBytes == 1 && colBytes >= 4) {
        // Interleaved with room for a word per pixel: one load each, but for the last pixel, so
        // that nothing past its blue is read.
        done = std::max(count - 1, 0);
        for (int32_t i = 0; i < done; ++i)
            out[i] = SwappedRgb(Load32(first + size_t(i) * size_t(colBytes)));
    } else if (planeBytes == 1 && colBytes == 3) {
        done = PackedRgbFast(first, count, out);
    }
    const uint8_t* g = first + planeBytes;
    const uint8_t* b = g + planeBytes;
    if (colBytes == 1) {
        for (int32_t i = done; i < count; ++i)
            out[i] = Pack(first[i], g[i], b[i]);
        return;
    }
    for (int32_t i = done; i < count; ++i) {
        const size_t at = size_t(i) * size_t(colBytes);
        out[i] = Pack(first[at], g[at], b[at]);
    }
}

void ScreenColors::CmykRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out) {
    if (planeBytes == 1 && colBytes >= 4) {
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t word = Load32(first + size_t(i) * size_t(colBytes)), k = word >> 24;
            out[i] = Pack(Paper(word & 0xFF, k), Paper((word >> 8) & 0xFF, k), Paper((word >> 16) & 0xFF, k));
        }
        return;
    }
    const size_t plane = size_t(planeBytes);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = first + size_t(i) * size_t(colBytes);
        const uint32_t k = p[3 * plane];
        out[i] = Pack(Paper(p[0], k), Paper(p[plane], k), Paper(p[2 * plane], k));
    }
}

void ScreenColors::LabRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out) {
    const LabTables& lab = Lab();
    const size_t plane = size_t(planeBytes);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = first + size_t(i) * size_t(colBytes);
        out[i] = lab(p[0], p[plane], p[2 * plane]);
    }
}

}  // namespace FilterHost
