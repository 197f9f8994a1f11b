#include "FilterHost/Documents/DocumentLayout.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/LargeBuffer.h"

#include <array>
#include <optional>

namespace FilterHost {

namespace {

// Larger images are refused before anything is allocated for them.
constexpr uint32_t kMaxSide = 300000;
// One GiB of samples. A 20000 x 20000 image in 8-bit RGB needs 1,200,000,000 bytes and is refused,
// while the same size in 8-bit gray needs 400,000,000 and passes.
constexpr uint64_t kMaxPixelBytes = uint64_t{1} << 30;

using Kind = DocumentLayout::Kind;

struct ModeEntry {
    Kind kind;
    int32_t depth;
    int16_t mode;
};

// Each mode occurs once and each pair of kind and depth occurs once, so both FindMode lookups have
// at most one answer. A pair left out, such as 32-bit CMYK, is thereby unsupported.
constexpr std::array<ModeEntry, 10> kModes{{
    {Kind::Gray, 8, FILTER_MODE_GRAY},
    {Kind::Gray, 16, FILTER_MODE_GRAY16},
    {Kind::Gray, 32, FILTER_MODE_GRAY32},
    {Kind::RGB, 8, FILTER_MODE_RGB},
    {Kind::RGB, 16, FILTER_MODE_RGB48},
    {Kind::RGB, 32, FILTER_MODE_RGB96},
    {Kind::CMYK, 8, FILTER_MODE_CMYK},
    {Kind::CMYK, 16, FILTER_MODE_CMYK64},
    {Kind::Lab, 8, FILTER_MODE_LAB},
    {Kind::Lab, 16, FILTER_MODE_LAB48},
}};

std::optional<ModeEntry> FindMode(Kind kind, int32_t depth) {
    for (const ModeEntry& entry : kModes) {
        if (entry.kind == kind && entry.depth == depth) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<ModeEntry> FindMode(int16_t mode) {
    for (const ModeEntry& entry : kModes) {
        if (entry.mode == mode) {
            return entry;
        }
    }
    return std::nullopt;
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Gray:
        return "gray";
    case Kind::RGB:
        return "RGB";
    case Kind::CMYK:
        return "CMYK";
    case Kind::Lab:
        return "Lab";
    }
    return "?";
}

std::string DescribeShape(Kind kind, int32_t depth, bool alpha) {
    return std::to_string(depth) + "-bit " + KindName(kind) + (alpha ? " with transparency" : "");
}

}  // namespace

DocumentLayout::DocumentLayout(Kind kind, int32_t depth, uint32_t width, uint32_t height, bool alpha)
    : kind_(kind), depth_(depth), width_(width), height_(height), alpha_(alpha) {
    if (!FindMode(kind, depth)) {
        throw FileError("unsupported image: " + DescribeShape(kind, depth, alpha));
    }
    if (width == 0 || height == 0) {
        throw FileError("the image has no pixels");
    }
    // Computed in 64 bits, since 32 would overflow for sizes within the side limit. With extreme
    // sides even this product can wrap, but the side checks below refuse those whatever it gives.
    const uint64_t pixelBytes = uint64_t{width} * height * static_cast<uint64_t>(Planes()) * SampleBytes();
    if (width > kMaxSide || height > kMaxSide || pixelBytes > kMaxPixelBytes) {
        throw FileError("the image is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels of " + Describe());
    }
}

DocumentLayout DocumentLayout::Of(const Document& doc) {
    const std::optional<ModeEntry> entry = FindMode(doc.mode);
    // Sizes of zero or less must be caught here, because the casts below would turn a negative
    // size into a huge positive one.
    if (!entry || entry->depth != doc.depth || doc.width <= 0 || doc.height <= 0) {
        throw FileError("the document's mode, depth and size disagree");
    }
    const DocumentLayout layout(entry->kind, entry->depth, static_cast<uint32_t>(doc.width),
                                static_cast<uint32_t>(doc.height), doc.hasTransparency);
    // RowBytes uses the document's own plane count, so the storage size means something only once
    // that count matches the layout's.
    if (doc.colorPlanes != layout.ColorPlanes() || doc.pixels.size() != doc.RowBytes() * layout.Height()) {
        throw FileError("the document's planes or pixel storage do not match its mode and size");
    }
    return layout;
}

int32_t DocumentLayout::ColorPlanesOf(Kind kind) {
    switch (kind) {
    case Kind::Gray:
        return 1;
    case Kind::CMYK:
        return 4;
    case Kind::RGB:
    case Kind::Lab:
        return 3;
    }
    return 0;
}

// The lookup cannot come back empty, as the constructor refused every pair that kModes lacks.
int16_t DocumentLayout::Mode() const { return FindMode(kind_, depth_)->mode; }

std::string DocumentLayout::Describe() const { return DescribeShape(kind_, depth_, alpha_); }

Document DocumentLayout::NewDocument(double resolution) const {
    Document doc;
    doc.width = static_cast<int32_t>(width_);
    doc.height = static_cast<int32_t>(height_);
    doc.mode = Mode();
    doc.depth = depth_;
    doc.colorPlanes = ColorPlanes();
    doc.hasTransparency = alpha_;
    doc.resolution = resolution;
    // Reserving first lets the huge page advice reach the memory before assign touches it. The
    // assign then fits the reserved room and does not reallocate.
    LargeBuffer::Reserve(doc.pixels, doc.RowBytes() * height_);
    doc.pixels.assign(doc.RowBytes() * height_, 0);
    return doc;
}

}  // namespace FilterHost
