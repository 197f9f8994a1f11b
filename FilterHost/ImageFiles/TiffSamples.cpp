#include "FilterHost/ImageFiles/TiffSamples.h"

#include <cstring>

namespace FilterHost {

namespace {

using Kind = DocumentLayout::Kind;

void ConvertSample(TiffSamples::Direction direction, const DocumentLayout& layout, int32_t plane, const uint8_t* src,
                   uint8_t* dst) {
    const bool signedAxis = layout.GetKind() == Kind::Lab && (plane == 1 || plane == 2);
    switch (layout.Depth()) {
    case 8:
        *dst = signedAxis ? static_cast<uint8_t>(*src ^ 0x80) : *src;
        break;
    case 16: {
        uint16_t v = 0;
        std::memcpy(&v, src, 2);
        const uint16_t flip = signedAxis ? 0x8000 : 0;
        v = direction == TiffSamples::Direction::FromFile ? DocumentLayout::FileToDocument16(v ^ flip)
                                                          : DocumentLayout::DocumentToFile16(v) ^ flip;
        std::memcpy(dst, &v, 2);
        break;
    }
    default:
        std::memcpy(dst, src, 4);
        break;
    }
}

}  // namespace

bool TiffSamples::AsInFile(const DocumentLayout& layout) {
    return layout.Depth() == 32 || (layout.Depth() == 8 && layout.GetKind() != Kind::Lab);
}

void TiffSamples::ConvertPixels(Direction direction, const DocumentLayout& layout, const PixelRun& run,
                                int32_t firstPlane, int32_t planes) {
    const size_t sampleBytes = layout.SampleBytes();
    for (size_t i = 0; i < run.count; ++i) {
        for (int32_t p = 0; p < planes; ++p) {
            const size_t offset = static_cast<size_t>(p) * sampleBytes;
            ConvertSample(direction, layout, firstPlane + p, run.src + i * run.srcPixelBytes + offset,
                          run.dst + i * run.dstPixelBytes + offset);
        }
    }
}

void TiffSamples::ConvertRows(Direction direction, const DocumentLayout& layout, const uint8_t* src, uint8_t* dst,
                              size_t rows) {
    const size_t pixelBytes = layout.SampleBytes() * static_cast<size_t>(layout.Planes());
    ConvertPixels(direction, layout, {src, pixelBytes, dst, pixelBytes, rows * layout.Width()}, 0, layout.Planes());
}

}  // namespace FilterHost
