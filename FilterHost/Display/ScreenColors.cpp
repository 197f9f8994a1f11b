#include "FilterHost/Display/ScreenColors.h"

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Documents/ColorConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace FilterHost {

namespace {

constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

uint8_t Byte(double sample) { return uint8_t(std::lround(sample)); }

// The red of ink c over black k (green and blue alike): RGB depends on one ink and black only.
class CmykTable {
public:
    CmykTable() : red_(256 * 256) {
        for (int c = 0; c < 256; ++c)
            for (int k = 0; k < 256; ++k)
                red_[size_t(c * 256 + k)] = Byte(
                    ColorConversion::Convert(FILTER_SPACE_CMYK, FILTER_SPACE_RGB, 8, {double(c), 0, 0, double(k)})[0]);
    }
    uint32_t operator()(int ink, int black) const { return red_[size_t(ink * 256 + black)]; }

private:
    std::vector<uint8_t> red_;
};

// ColorConversion's Lab to RGB in tables: XYZ is X(L, a), Y(L), Z(L, b) of 8-bit samples;
// the matrix to linear RGB is read off ColorConversion's linear map; the transfer curve is a
// table fine enough to be within a level of the curve everywhere.
class LabTables {
public:
    LabTables() : x_(256 * 256), z_(256 * 256), encode_(kEncodeSteps + 1) {
        for (int l = 0; l < 256; ++l) {
            const double lightness = l * 100.0 / 255.0;
            y_[size_t(l)] = float(ColorConversion::LabToXyz({lightness, 0, 0})[1]);
            for (int ab = 0; ab < 256; ++ab) {
                x_[size_t(l * 256 + ab)] = float(ColorConversion::LabToXyz({lightness, ab - 128.0, 0})[0]);
                z_[size_t(l * 256 + ab)] = float(ColorConversion::LabToXyz({lightness, 0, ab - 128.0})[2]);
            }
        }
        for (size_t column = 0; column < 3; ++column) {
            ColorConversion::Triple unit{};
            unit[column] = 1;
            const auto rgb = ColorConversion::XyzToLinearRgb(unit);
            for (size_t row = 0; row < 3; ++row)
                matrix_[row][column] = float(rgb[row]);
        }
        for (size_t i = 0; i <= kEncodeSteps; ++i)
            encode_[i] = Byte(255 * ColorConversion::FromLinear(double(i) / kEncodeSteps));
    }

    uint32_t operator()(int l, int a, int b) const {
        const float x = x_[size_t(l * 256 + a)], y = y_[size_t(l)], z = z_[size_t(l * 256 + b)];
        uint32_t rgb[3];
        for (size_t c = 0; c < 3; ++c)
            rgb[c] = Encoded(matrix_[c][0] * x + matrix_[c][1] * y + matrix_[c][2] * z);
        return Pack(rgb[0], rgb[1], rgb[2]);
    }

private:
    static constexpr size_t kEncodeSteps = 65536;

    uint32_t Encoded(float linear) const {
        return encode_[size_t(std::clamp(linear, 0.0f, 1.0f) * float(kEncodeSteps) + 0.5f)];
    }

    std::vector<float> x_, z_;
    std::array<float, 256> y_{};
    float matrix_[3][3]{};
    std::vector<uint8_t> encode_;
};

const CmykTable& Cmyk() {
    static const CmykTable table;
    return table;
}

const LabTables& Lab() {
    static const LabTables tables;
    return tables;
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
    for (int32_t i = 0; i < count; ++i, first += colBytes)
        out[i] = Pack(first[0], first[0], first[0]);
}

void ScreenColors::RgbRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out) {
    if (planeBytes == 1 && colBytes >= 3 && count > 0) {
        // Interleaved: one 4-byte load per pixel (R G B x in memory), byte-swapped into
        // 0xRRGGBBxx; the last pixel alone, so that nothing past the row is read.
        for (int32_t i = 0; i + 1 < count; ++i) {
            uint32_t word;
            std::memcpy(&word, first + size_t(i) * size_t(colBytes), sizeof word);
            out[i] = __builtin_bswap32(word) >> 8;
        }
        const uint8_t* last = first + size_t(count - 1) * size_t(colBytes);
        out[count - 1] = Pack(last[0], last[1], last[2]);
        return;
    }
    const uint8_t* g = first + planeBytes;
    const uint8_t* b = g + planeBytes;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = size_t(i) * size_t(colBytes);
        out[i] = Pack(first[at], g[at], b[at]);
    }
}

void ScreenColors::CmykRow(const uint8_t* first, int32_t colBytes, int32_t planeBytes, int32_t count, uint32_t* out) {
    const CmykTable& table = Cmyk();
    const size_t plane = size_t(planeBytes);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = first + size_t(i) * size_t(colBytes);
        const int k = p[3 * plane];
        out[i] = Pack(table(p[0], k), table(p[plane], k), table(p[2 * plane], k));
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
