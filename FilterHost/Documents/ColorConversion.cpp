#include "FilterHost/Documents/ColorConversion.h"

#include "FilterAPI/FilterTypes.h"

#include <algorithm>
#include <cmath>

namespace FilterHost {

namespace {

// sRGB primaries, linear RGB to XYZ, and its inverse.
constexpr double kToXyz[3][3] = {
    {0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}};
constexpr double kToRgb[3][3] = {
    {3.2404542, -1.5371385, -0.4985314}, {-0.9692660, 1.8760108, 0.0415560}, {0.0556434, -0.2040259, 1.0572252}};
// The XYZ of RGB (1, 1, 1), about 0.9505, 1.0 and 1.0888. Summing the matrix rows keeps white in
// step with the matrix, so that RGB white gets a and b of 0.
constexpr double kWhite[3] = {kToXyz[0][0] + kToXyz[0][1] + kToXyz[0][2], kToXyz[1][0] + kToXyz[1][1] + kToXyz[1][2],
                              kToXyz[2][0] + kToXyz[2][1] + kToXyz[2][2]};
constexpr double kEpsilon = 6.0 / 29.0;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A cube root with a straight line near black, where the root would be too steep. The two meet at
// the threshold: a t of (6/29)^3, about 0.00886, gives 6/29 either way.
double LabF(double t) {
    return t > kEpsilon * kEpsilon * kEpsilon ? std::cbrt(t) : t / (3.0 * kEpsilon * kEpsilon) + 4.0 / 29.0;
}

// The threshold is compared with the value LabF returns, hence kEpsilon itself and not its cube.
double LabFInverse(double t) { return t > kEpsilon ? t * t * t : 3.0 * kEpsilon * kEpsilon * (t - 4.0 / 29.0); }

// Hue (0..1), chroma and the amount added to every channel, as RGB.
std::array<double, 3> FromHue(double hue, double chroma, double base) {
    // Whole turns are dropped, so hues of 1.25 and 0.25 both give 1.5, the middle of the second of
    // six sectors.
    const double h6 = (hue - std::floor(hue)) * 6.0;
    // The middle channel, rising and falling between 0 and chroma. At h6 = 1.5 it is half the
    // chroma, and the colour is {x, chroma, 0}.
    const double x = chroma * (1.0 - std::fabs(std::fmod(h6, 2.0) - 1.0));
    std::array<double, 3> rgb{};
    // A tiny negative hue can round to exactly 6 above; the remainder brings it back to sector 0.
    switch (int(h6) % 6) {
    case 0:
        rgb = {chroma, x, 0};
        break;
    case 1:
        rgb = {x, chroma, 0};
        break;
    case 2:
        rgb = {0, chroma, x};
        break;
    case 3:
        rgb = {0, x, chroma};
        break;
    case 4:
        rgb = {x, 0, chroma};
        break;
    default:
        rgb = {chroma, 0, x};
        break;
    }
    for (double& c : rgb)
        c += base;
    return rgb;
}

// The hue (0..1) of an RGB colour whose largest and smallest channels are given.
double HueOf(double r, double g, double b, double largest, double smallest) {
    const double delta = largest - smallest;
    // Greys have no hue. They get 0, which also avoids dividing by zero below.
    if (delta <= 0.0)
        return 0.0;
    double h6;
    // Exact comparison works because largest is a copy of one of the three channels. On a tie the
    // earlier branch wins.
    if (largest == r)
        h6 = (g - b) / delta;
    else if (largest == g)
        h6 = (b - r) / delta + 2.0;
    else
        h6 = (r - g) / delta + 4.0;
    // Red with more blue than green comes out negative: (1, 0, 0.5) gives -0.5, which becomes 5.5
    // and a hue of about 0.917.
    if (h6 < 0.0)
        h6 += 6.0;
    return h6 / 6.0;
}

struct Range {
    double maximum;  // largest sample
    double half;     // Lab a and b: the sample of 0
    double abUnit;   // Lab a and b: samples per unit
};

Range RangeOf(int32_t depth) {
    if (depth == 8)
        return {255.0, 128.0, 1.0};
    if (depth == 16)
        return {FILTER_SAMPLE16_MAX, FILTER_SAMPLE16_MAX / 2.0, 128.0};
    return {1.0, 0.5, 1.0 / 256.0};
}

}  // namespace

double ColorConversion::ToLinear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double ColorConversion::FromLinear(double linear) {
    const double c = Clamp01(linear);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// Lightness alone sets Y, while a and b shift X and Z against it. L = 100 gives fy = 1, which is
// white; L = 0 gives 4/29, which the inverse turns into 0.
ColorConversion::Triple ColorConversion::LabToXyz(const Triple& lab) {
    const double fy = (lab[0] + 16.0) / 116.0;
    return {kWhite[0] * LabFInverse(fy + lab[1] / 500.0), kWhite[1] * LabFInverse(fy),
            kWhite[2] * LabFInverse(fy - lab[2] / 200.0)};
}

ColorConversion::Triple ColorConversion::XyzToLinearRgb(const Triple& xyz) {
    Triple rgb{};
    for (size_t i = 0; i < 3; ++i)
        rgb[i] = kToRgb[i][0] * xyz[0] + kToRgb[i][1] * xyz[1] + kToRgb[i][2] * xyz[2];
    return rgb;
}

bool ColorConversion::Known(int32_t space) { return space >= FILTER_SPACE_RGB && space <= FILTER_SPACE_HSL; }

int32_t ColorConversion::Components(int32_t space) {
    if (space == FILTER_SPACE_GRAY)
        return 1;
    return space == FILTER_SPACE_CMYK ? 4 : 3;
}

// Modes that differ only in depth share a space, since Convert takes the depth separately. Modes
// not listed give FILTER_SPACE_NONE.
int32_t ColorConversion::SpaceOfMode(int32_t mode) {
    switch (mode) {
    case FILTER_MODE_GRAY:
    case FILTER_MODE_DUOTONE:
    case FILTER_MODE_GRAY16:
    case FILTER_MODE_DUOTONE16:
    case FILTER_MODE_GRAY32:
        return FILTER_SPACE_GRAY;
    case FILTER_MODE_RGB:
    case FILTER_MODE_RGB48:
    case FILTER_MODE_RGB96:
        return FILTER_SPACE_RGB;
    case FILTER_MODE_CMYK:
    case FILTER_MODE_CMYK64:
        return FILTER_SPACE_CMYK;
    case FILTER_MODE_LAB:
    case FILTER_MODE_LAB48:
        return FILTER_SPACE_LAB;
    case FILTER_MODE_HSL:
        return FILTER_SPACE_HSL;
    case FILTER_MODE_HSB:
        return FILTER_SPACE_HSB;
    default:
        return FILTER_SPACE_NONE;
    }
}

ColorConversion::Samples ColorConversion::Convert(int32_t fromSpace, int32_t toSpace, int32_t depth,
                                                  const Samples& samples) {
    // Equal spaces return the samples untouched, without the rounding and clamping of Encode.
    if (fromSpace == toSpace)
        return samples;
    return Encode(toSpace, depth, FromRgb(toSpace, ToRgb(fromSpace, Decode(fromSpace, depth, samples))));
}

ColorConversion::Samples ColorConversion::Decode(int32_t space, int32_t depth, const Samples& samples) {
    const Range range = RangeOf(depth);
    Samples natural{};
    for (int32_t i = 0; i < Components(space); ++i)
        natural[size_t(i)] = samples[size_t(i)] / range.maximum;
    // Lightness runs to 100, and a and b are taken afresh from the raw samples because they are
    // centred on half. At 8 bits, (255, 128, 138) becomes (100, 0, 10).
    if (space == FILTER_SPACE_LAB) {
        natural[0] *= 100.0;
        natural[1] = (samples[1] - range.half) / range.abUnit;
        natural[2] = (samples[2] - range.half) / range.abUnit;
    }
    return natural;
}

ColorConversion::Samples ColorConversion::Encode(int32_t space, int32_t depth, const Samples& natural) {
    const Range range = RangeOf(depth);
    Samples samples{};
    for (int32_t i = 0; i < Components(space); ++i)
        samples[size_t(i)] = natural[size_t(i)] * range.maximum;
    if (space == FILTER_SPACE_LAB) {
        samples[0] /= 100.0;
        samples[1] = natural[1] * range.abUnit + range.half;
        samples[2] = natural[2] * range.abUnit + range.half;
    }
    // Integer depths are rounded and held in range: an 8-bit a of 200 would be 328 and becomes
    // 255. At depth 32, values beyond the range are kept.
    if (depth != 32) {
        for (double& sample : samples)
            sample = std::clamp(std::round(sample), 0.0, range.maximum);
    }
    return samples;
}

ColorConversion::Rgb ColorConversion::ToRgb(int32_t space, const Samples& n) {
    switch (space) {
    case FILTER_SPACE_GRAY:
        return {n[0], n[0], n[0]};
    case FILTER_SPACE_HSB: {
        // Brightness is the largest channel and chroma the distance down to the smallest.
        // Saturation 0.5 at brightness 0.8 gives channels from 0.4 to 0.8.
        const double chroma = n[2] * n[1];
        const auto rgb = FromHue(n[0], chroma, n[2] - chroma);
        return {rgb[0], rgb[1], rgb[2]};
    }
    case FILTER_SPACE_HSL: {
        // Chroma is widest at lightness 0.5 and shrinks to 0 at black and white. The channels
        // spread evenly around the lightness: 0.25 at full saturation gives 0 to 0.5.
        const double chroma = (1.0 - std::fabs(2.0 * n[2] - 1.0)) * n[1];
        const auto rgb = FromHue(n[0], chroma, n[2] - chroma / 2.0);
        return {rgb[0], rgb[1], rgb[2]};
    }
    case FILTER_SPACE_CMYK:
        return {(1.0 - n[0]) * (1.0 - n[3]), (1.0 - n[1]) * (1.0 - n[3]), (1.0 - n[2]) * (1.0 - n[3])};
    case FILTER_SPACE_LAB: {
        const Triple linear = XyzToLinearRgb(LabToXyz({n[0], n[1], n[2]}));
        return {FromLinear(linear[0]), FromLinear(linear[1]), FromLinear(linear[2])};
    }
    default:
        return {n[0], n[1], n[2]};
    }
}

ColorConversion::Samples ColorConversion::FromRgb(int32_t space, const Rgb& c) {
    const double largest = std::max({c.r, c.g, c.b});
    const double smallest = std::min({c.r, c.g, c.b});
    switch (space) {
    case FILTER_SPACE_GRAY:
        // The weights sum to 1, so greys keep their value. They apply to the encoded channels, not
        // to linear light: full green at 8 bits becomes 150.
        return {0.299 * c.r + 0.587 * c.g + 0.114 * c.b, 0, 0, 0};
    case FILTER_SPACE_HSB:
        return {HueOf(c.r, c.g, c.b, largest, smallest), largest > 0.0 ? (largest - smallest) / largest : 0.0, largest,
                0};
    case FILTER_SPACE_HSL: {
        const double lightness = (largest + smallest) / 2.0;
        // The largest spread this lightness allows. It is 0 for black and white, which therefore
        // get saturation 0 instead of a division by zero.
        const double spread = 1.0 - std::fabs(2.0 * lightness - 1.0);
        return {HueOf(c.r, c.g, c.b, largest, smallest), spread > 0.0 ? (largest - smallest) / spread : 0.0, lightness,
                0};
    }
    case FILTER_SPACE_CMYK: {
        // Black takes all that the three inks share, so the largest channel needs no ink. (0.5,
        // 0.25, 0) gives black 0.5 and inks 0, 0.5 and 1, which ToRgb turns back into the same
        // colour.
        const double black = 1.0 - largest;
        if (black >= 1.0)
            return {0, 0, 0, 1.0};
        const double paper = 1.0 - black;
        return {(paper - c.r) / paper, (paper - c.g) / paper, (paper - c.b) / paper, black};
    }
    case FILTER_SPACE_LAB: {
        // Decode does not clamp, so 32-bit channels can arrive outside 0 to 1.
        const double linear[3] = {ToLinear(Clamp01(c.r)), ToLinear(Clamp01(c.g)), ToLinear(Clamp01(c.b))};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = LabF((kToXyz[i][0] * linear[0] + kToXyz[i][1] * linear[1] + kToXyz[i][2] * linear[2]) / kWhite[i]);
        return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2]), 0};
    }
    default:
        return {c.r, c.g, c.b, 0};
    }
}

}  // namespace FilterHost
