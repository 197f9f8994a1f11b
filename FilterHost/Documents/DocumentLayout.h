#pragma once

#include "FilterHost/Documents/Document.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace FilterHost {

// The shape of an image as an image file holds it: colour kind, bits per sample, size and
// whether one alpha sample follows the colour samples. Only shapes a document can take are
// constructed, so codecs check a file's header by building its layout and then make the
// document from it.
class DocumentLayout {
public:
    enum class Kind { Gray, RGB, CMYK, Lab };

    // Throws FileError (without a file name) for a shape no document takes: an unsupported
    // kind and depth, no pixels, or more than the host accepts.
    DocumentLayout(Kind kind, int32_t depth, uint32_t width, uint32_t height, bool alpha);

    // The layout of an existing document; throws FileError when its fields disagree with each
    // other or with the size of its pixels.
    static DocumentLayout Of(const Document& doc);

    // 1 gray, 3 RGB and Lab, 4 CMYK.
    static int32_t ColorPlanesOf(Kind kind);

    Kind GetKind() const { return kind_; }
    int32_t Depth() const { return depth_; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    bool HasAlpha() const { return alpha_; }
    int32_t ColorPlanes() const { return ColorPlanesOf(kind_); }
    int32_t Planes() const { return ColorPlanes() + (alpha_ ? 1 : 0); }
    size_t SampleBytes() const { return static_cast<size_t>(depth_ / 8); }
    int16_t Mode() const;
    // "16-bit RGB with transparency", for messages.
    std::string Describe() const;

    // A document of this shape, its pixels zero.
    Document NewDocument(double resolution) const;

    // 16-bit samples: files hold 0..65535, documents 0..32768. FileToDocument16 undoes
    // DocumentToFile16 for every document value, so a file we wrote reads back and writes out
    // byte-identical. The other way round cannot be exact: 65536 file levels fall onto 32769
    // document levels, so some file values lose their lowest bit.
    static constexpr uint16_t FileToDocument16(uint16_t v) {
        return static_cast<uint16_t>((uint32_t{v} * FILTER_SAMPLE16_MAX + (FILTER_SAMPLE16_MAX - 1)) / 65535u);
    }
    static constexpr uint16_t DocumentToFile16(uint16_t u) {
        return static_cast<uint16_t>((std::min<uint32_t>(u, FILTER_SAMPLE16_MAX) * 65535u + FILTER_SAMPLE16_MAX / 2) /
                                     FILTER_SAMPLE16_MAX);
    }

private:
    Kind kind_;
    int32_t depth_;
    uint32_t width_;
    uint32_t height_;
    bool alpha_;
};

}  // namespace FilterHost
