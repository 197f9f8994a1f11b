#include "FilterHost/Documents/ModeConversion.h"

#include "FilterHost/Base/UsageError.h"
#include "FilterHost/Documents/ColorConversion.h"
#include "FilterHost/Documents/DocumentLayout.h"

#include <cstring>
#include <stdexcept>

namespace FilterHost {

namespace {

struct Target {
    const char* word;
    const char* name;
    DocumentLayout::Kind kind;
    int32_t space;
};

constexpr Target kTargets[] = {{"gray", "Gray", DocumentLayout::Kind::Gray, FILTER_SPACE_GRAY},
                               {"rgb", "RGB", DocumentLayout::Kind::RGB, FILTER_SPACE_RGB},
                               {"cmyk", "CMYK", DocumentLayout::Kind::CMYK, FILTER_SPACE_CMYK},
                               {"lab", "Lab", DocumentLayout::Kind::Lab, FILTER_SPACE_LAB}};

const Target& TargetNamed(const std::string& word) {
    for (const Target& target : kTargets) {
        if (word == target.word)
            return target;
    }
    throw UsageError("--mode " + word + ": the mode is gray, rgb, cmyk or lab");
}

// Samples wider than a byte are read with memcpy, since a byte pointer gives no guarantee of
// alignment for uint16_t or float.
double Load(const uint8_t* sample, int32_t depth) {
    if (depth == 8)
        return *sample;
    if (depth == 16) {
        uint16_t v;
        std::memcpy(&v, sample, sizeof v);
        return v;
    }
    float x;
    std::memcpy(&x, sample, sizeof x);
    return x;
}

// The integer casts drop any fraction and do not clamp. This relies on ColorConversion::Convert
// having already rounded and clamped its results at 8 and 16 bits.
void Store(double value, int32_t depth, uint8_t* sample) {
    if (depth == 8) {
        *sample = uint8_t(value);
    } else if (depth == 16) {
        const auto v = uint16_t(value);
        std::memcpy(sample, &v, sizeof v);
    } else {
        const auto x = float(value);
        std::memcpy(sample, &x, sizeof x);
    }
}

}  // namespace

Document ModeConversion::Convert(const Document& document, const std::string& mode) {
    const Target& target = TargetNamed(mode);
    const int32_t fromSpace = ColorConversion::SpaceOfMode(document.mode);
    // Returns a plain copy that keeps its ICC profile, as the colour space has not changed.
    if (fromSpace == target.space)
        return document;
    // Tested ahead of the layout, which would refuse the same shapes with a FileError that does
    // not mention the option.
    if (document.depth == 32 && target.space != FILTER_SPACE_GRAY && target.space != FILTER_SPACE_RGB)
        throw std::invalid_argument(
            "--mode " + mode + ": " + target.name +
            " documents hold 8 or 16 bits per sample; this one has 32-bit floating-point samples");
    const DocumentLayout layout(target.kind, document.depth, uint32_t(document.width), uint32_t(document.height),
                                document.hasTransparency);
    Document converted = layout.NewDocument(document.resolution);
    converted.selection = document.selection;
    // The profile describes the old colour space; everything else the file held still holds.
    converted.origin = document.origin;
    // A profile for the old space would make readers misinterpret the new samples.
    converted.origin.iccProfile.clear();

    const size_t sampleBytes = document.SampleBytes();
    const int32_t fromColors = document.colorPlanes;
    const int32_t toColors = converted.colorPlanes;
    const size_t pixels = size_t(document.width) * size_t(document.height);
    for (size_t i = 0; i < pixels; ++i) {
        // Input and output pixels can differ in size, so each side steps by its own PixelBytes.
        // From 8-bit RGB with transparency to CMYK, the input advances 4 bytes per pixel and the
        // output 5.
        const uint8_t* in = document.pixels.data() + i * document.PixelBytes();
        uint8_t* out = converted.pixels.data() + i * converted.PixelBytes();
        ColorConversion::Samples samples{};
        for (int32_t c = 0; c < fromColors; ++c)
            samples[size_t(c)] = Load(in + size_t(c) * sampleBytes, document.depth);
        samples = ColorConversion::Convert(fromSpace, target.space, document.depth, samples);
        for (int32_t c = 0; c < toColors; ++c)
            Store(samples[size_t(c)], document.depth, out + size_t(c) * sampleBytes);
        // The transparency sample sits after the colours on both sides, so its offset moves with
        // the plane count: from byte 3 to byte 4 in that RGB to CMYK case. Equal depth makes the
        // raw copy valid.
        if (document.hasTransparency)
            std::memcpy(out + size_t(toColors) * sampleBytes, in + size_t(fromColors) * sampleBytes, sampleBytes);
    }
    return converted;
}

}  // namespace FilterHost
