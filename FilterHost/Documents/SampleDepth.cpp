#include "FilterHost/Documents/SampleDepth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FilterHost {

namespace {

// The sample at bytes as a float of the 32-bit range.
float AsFloat(const uint8_t* bytes, int32_t depth) {
    if (depth == 8)
        return SampleDepth::EightToFloat(*bytes);
    if (depth == 16) {
        uint16_t v;
        std::memcpy(&v, bytes, sizeof v);
        return SampleDepth::SixteenToFloat(v);
    }
    float x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

}  // namespace

uint16_t SampleDepth::EightToSixteen(uint8_t v) { return uint16_t((uint32_t(v) * FILTER_SAMPLE16_MAX + 254) / 255); }

uint8_t SampleDepth::SixteenToEight(uint16_t v) {
    return v > FILTER_SAMPLE16_MAX ? 255 : uint8_t(uint32_t(v) * 255 / FILTER_SAMPLE16_MAX);
}

uint8_t SampleDepth::FloatToEight(float x) {
    // Negated so that NaN, which fails every comparison, also gives 0 and never reaches the
    // integer cast.
    if (!(x >= 0.0f))
        return 0;
    if (x > 1.0f)
        return 255;
    return uint8_t(x * 255.0f);
}

uint16_t SampleDepth::FloatToSixteen(float x) {
    if (!(x >= 0.0f))
        return 0;
    if (x > 1.0f)
        return FILTER_SAMPLE16_MAX;
    return uint16_t(std::lround(double(x) * FILTER_SAMPLE16_MAX));
}

uint8_t SampleDepth::SixteenToNearestEight(uint16_t v) {
    return uint8_t((std::min<uint32_t>(v, FILTER_SAMPLE16_MAX) * 255 + FILTER_SAMPLE16_MAX / 2) / FILTER_SAMPLE16_MAX);
}

uint8_t SampleDepth::FloatToNearestEight(float x) {
    if (!(x > 0.0f))
        return 0;
    return x < 1.0f ? uint8_t(std::lround(x * 255)) : 255;
}

float SampleDepth::EightToFloat(uint8_t v) { return float(v) / 255.0f; }

float SampleDepth::SixteenToFloat(uint16_t v) { return float(v) / float(FILTER_SAMPLE16_MAX); }

void SampleDepth::Convert(const uint8_t* in, int32_t fromDepth, uint8_t* out, int32_t toDepth) {
    // Equal depths copy the bits unchanged, so a float outside 0..1 or a 16-bit value above 32768
    // is not clamped.
    if (fromDepth == toDepth) {
        std::memcpy(out, in, size_t(toDepth / 8));
    } else if (fromDepth == 8 && toDepth == 16) {
        const uint16_t v = EightToSixteen(*in);
        std::memcpy(out, &v, sizeof v);
    } else if (fromDepth == 16 && toDepth == 8) {
        uint16_t v;
        std::memcpy(&v, in, sizeof v);
        *out = SixteenToEight(v);
    } else if (toDepth == 8) {
        *out = FloatToEight(AsFloat(in, fromDepth));
    } else if (toDepth == 16) {
        const uint16_t v = FloatToSixteen(AsFloat(in, fromDepth));
        std::memcpy(out, &v, sizeof v);
    } else {
        const float x = AsFloat(in, fromDepth);
        std::memcpy(out, &x, sizeof x);
    }
}

}  // namespace FilterHost
