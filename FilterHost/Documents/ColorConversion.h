#pragma once

#include <array>
#include <cstdint>

namespace FilterHost {

// Colours between the FILTER_SPACE_* spaces, one colour of up to four samples at a time. Every
// conversion goes through RGB in double precision with these formulas:
//   gray   g = 0.299 R + 0.587 G + 0.114 B (Rec. 601 weights on the encoded values);
//          gray -> RGB repeats g;
//   HSB    the hexcone model (hue 0..1 for 0..360 degrees, 1 meaning 0), HSL the bi-cone;
//   CMYK   naive inks: K = 1 − max(R, G, B), C = (1 − R − K) / (1 − K) (likewise M, Y; all 0
//          for black), back R = (1 − C)(1 − K); 0 is no ink;
//   Lab    CIE L*a*b* of sRGB (IEC 61966-2-1 transfer curve and matrix) relative to the D65
//          white that the matrix gives for RGB white, so white is exactly L 100, a = b = 0;
//          colours outside the RGB gamut are clipped to it.
// Samples: at 8 and 16 bits integers 0..255 and 0..32768, at 32 bits floats 0..1, every
// component as sample / maximum, except Lab: L = sample × 100 / maximum and a, b offset by
// half the range (a = sample − 128 at 8 bits, (sample − 16384) / 128 at 16 bits). Results are
// rounded to the nearest integer and clamped at 8 and 16 bits; floats are neither. Samples a
// space does not use come out 0. Converting a space to itself returns the samples unchanged.
class ColorConversion {
public:
    using Samples = std::array<double, 4>;

    static bool Known(int32_t space);
    // Colour samples of a space: 1 gray, 4 CMYK, 3 the others.
    static int32_t Components(int32_t space);
    // FILTER_SPACE_* of a FILTER_MODE_*, FILTER_SPACE_NONE for modes without one.
    static int32_t SpaceOfMode(int32_t mode);

    // Both spaces must be Known and depth 8, 16 or 32.
    static Samples Convert(int32_t fromSpace, int32_t toSpace, int32_t depth, const Samples& samples);

    // The steps of the conversions, for those that tabulate them. The sRGB transfer curve: an
    // encoded component 0..1 to linear light and back (clamped to 0..1).
    static double ToLinear(double encoded);
    static double FromLinear(double linear);
    using Triple = std::array<double, 3>;
    // CIE XYZ of L*a*b* (L 0..100), relative to the white above; X depends on L and a only,
    // Y on L, Z on L and b.
    static Triple LabToXyz(const Triple& lab);
    // Linear-light RGB of XYZ, not clipped: a linear map.
    static Triple XyzToLinearRgb(const Triple& xyz);

private:
    struct Rgb {
        double r, g, b;
    };
    static Rgb ToRgb(int32_t space, const Samples& natural);
    static Samples FromRgb(int32_t space, const Rgb& c);
    static Samples Decode(int32_t space, int32_t depth, const Samples& samples);
    static Samples Encode(int32_t space, int32_t depth, const Samples& natural);
};

}  // namespace FilterHost
