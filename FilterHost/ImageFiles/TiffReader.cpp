#include "FilterHost/ImageFiles/TiffReader.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/ParallelWork.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/ImageFiles/FileOutline.h"
#include "FilterHost/ImageFiles/ImageMetadata.h"
#include "FilterHost/ImageFiles/TiffSamples.h"
#include "FilterHost/ImageFiles/TiffStream.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace FilterHost {

namespace {

using Kind = DocumentLayout::Kind;
using Direction = TiffSamples::Direction;

// Caps our buffer of one strip or tile.
constexpr uint64_t kMaxTileBytes = uint64_t{1} << 28;
// A file is read on several threads only when each gets at least this much of it.
constexpr size_t kBytesPerReader = size_t{4} << 20;

std::string Number(unsigned value) { return std::to_string(value); }

DocumentLayout ReadLayout(TIFF* tiff, const TiffStream& stream) {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t photometric = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        stream.Fail("corrupt TIFF file: no image size or photometric interpretation");
    }
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t format = 0;
    uint16_t inkSet = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);

    Kind kind = Kind::Gray;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
        kind = Kind::Gray;
        break;
    case PHOTOMETRIC_RGB:
        kind = Kind::RGB;
        break;
    case PHOTOMETRIC_CIELAB:
        kind = Kind::Lab;
        break;
    case PHOTOMETRIC_SEPARATED:
        if (inkSet != INKSET_CMYK) {
            throw FileError("unsupported TIFF: separated inks other than CMYK");
        }
        kind = Kind::CMYK;
        break;
    default:
        throw FileError("unsupported TIFF photometric interpretation " + Number(photometric));
    }
    const int32_t colorPlanes = DocumentLayout::ColorPlanesOf(kind);
    if (samples < colorPlanes || samples > colorPlanes + 1) {
        throw FileError("unsupported TIFF: " + Number(samples) + " samples per pixel with photometric " +
                        Number(photometric) + " (one extra sample at most)");
    }
    const bool formatFits = bits == 32
                                ? format == SAMPLEFORMAT_IEEEFP
                                : format == SAMPLEFORMAT_UINT || (kind == Kind::Lab && format == SAMPLEFORMAT_INT);
    if (!formatFits) {
        throw FileError("unsupported TIFF sample format " + Number(format) + " at " + Number(bits) + " bits");
    }
    return DocumentLayout(kind, bits, width, height, samples == colorPlanes + 1);
}

double ReadResolution(TIFF* tiff) {
    float x = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !std::isfinite(x) || x <= 0) {
        return 72.0;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    switch (unit) {
    case RESUNIT_INCH:
        return x;
    case RESUNIT_CENTIMETER:
        return x * 2.54;
    default:
        return 72.0;  // no absolute unit
    }
}

// The image arrives in blocks (scanlines or tiles) of blockWidth × blockHeight pixels; with
// separate planes each plane comes as its own series of blocks.
struct BlockShape {
    uint32_t width;
    uint32_t height;
    uint64_t fileBytes;  // what libtiff says one block takes
    const char* name;    // "strip" or "tile", for messages
};

template <typename ReadBlock>
void ReadBlocks(const TiffStream& stream, const DocumentLayout& layout, bool separate, const BlockShape& shape,
                Document& doc, ReadBlock readBlock) {
    const int32_t planesPerBlock = separate ? 1 : layout.Planes();
    const size_t srcPixelBytes = static_cast<size_t>(planesPerBlock) * layout.SampleBytes();
    const uint64_t needed = uint64_t{shape.width} * shape.height * srcPixelBytes;
    if (shape.width == 0 || shape.height == 0 || needed > kMaxTileBytes || shape.fileBytes < needed) {
        stream.Fail("corrupt TIFF file: bad strip or tile layout");
    }
    std::vector<uint8_t> block(shape.fileBytes);
    const int32_t passes = separate ? layout.Planes() : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t firstPlane = separate ? pass : 0;
        for (uint64_t top = 0; top < layout.Height(); top += shape.height) {
            for (uint64_t left = 0; left < layout.Width(); left += shape.width) {
                if (readBlock(block.data(), static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                              static_cast<uint16_t>(pass)) < 0) {
                    stream.FailBlock(std::string(shape.name) + " at row " + std::to_string(top) +
                                     (left ? ", column " + std::to_string(left) : "") +
                                     (separate ? " of plane " + std::to_string(pass) : ""));
                }
                const uint64_t rows = std::min<uint64_t>(shape.height, layout.Height() - top);
                const uint64_t columns = std::min<uint64_t>(shape.width, layout.Width() - left);
                for (uint64_t r = 0; r < rows; ++r) {
                    uint8_t* dst = doc.Row(static_cast<int32_t>(top + r)) + left * doc.PixelBytes() +
                                   static_cast<size_t>(firstPlane) * layout.SampleBytes();
                    const TiffSamples::PixelRun run{block.data() + r * shape.width * srcPixelBytes, srcPixelBytes, dst,
                                                    doc.PixelBytes(), columns};
                    TiffSamples::ConvertPixels(Direction::FromFile, layout, run, firstPlane, planesPerBlock);
                }
            }
        }
    }
}

// Strips [first, end) of whole rows, decoded straight into the document's rows.
struct StripRange {
    uint32_t first;
    uint32_t end;
    uint32_t rowsPerStrip;
};

void ReadStripRange(TIFF* tiff, const TiffStream& stream, const DocumentLayout& layout, Document& doc,
                    const StripRange& range) {
    for (uint32_t strip = range.first; strip < range.end; ++strip) {
        const uint32_t top = strip * range.rowsPerStrip;
        const size_t rows = std::min(range.rowsPerStrip, layout.Height() - top);
        const auto size = static_cast<tmsize_t>(rows * doc.RowBytes());
        uint8_t* pixels = doc.Row(static_cast<int32_t>(top));
        if (TIFFReadEncodedStrip(tiff, strip, pixels, size) < size)
            stream.FailBlock("strip at row " + std::to_string(top));
        if (!TiffSamples::AsInFile(layout))
            TiffSamples::ConvertRows(Direction::FromFile, layout, pixels, pixels, rows);
    }
}

// Contiguous strips of whole rows, the usual layout: large files are read on several threads,
// each through a handle of its own on the same bytes.
void ReadStrips(TIFF* tiff, const TiffStream& stream, const DocumentLayout& layout, Document& doc) {
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, layout.Height());
    const uint32_t strips = TIFFNumberOfStrips(tiff);
    if (strips != (layout.Height() - 1) / rowsPerStrip + 1) {
        stream.Fail("corrupt TIFF file: bad strip or tile layout");
    }
    const size_t readers =
        std::clamp<size_t>(doc.pixels.size() / kBytesPerReader, 1, std::min<size_t>(ParallelWork::Workers(), strips));
    if (readers == 1) {
        ReadStripRange(tiff, stream, layout, doc, {0, strips, rowsPerStrip});
        return;
    }
    ParallelWork::ForEach(readers, [&](size_t reader) {
        TiffStream own;
        own.file = stream.file;
        const TiffStream::Handle handle = own.Open("rm");
        if (!handle) {
            own.Fail("corrupt TIFF file");
        }
        const auto first = static_cast<uint32_t>(strips * reader / readers);
        const auto end = static_cast<uint32_t>(strips * (reader + 1) / readers);
        ReadStripRange(handle.get(), own, layout, doc, {first, end, rowsPerStrip});
    });
}

void ReadPixels(TIFF* tiff, const TiffStream& stream, const DocumentLayout& layout, Document& doc) {
    uint16_t planarConfig = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planarConfig);
    const bool separate = planarConfig == PLANARCONFIG_SEPARATE && layout.Planes() > 1;
    if (!TIFFIsTiled(tiff) && !separate && TIFFScanlineSize64(tiff) == doc.RowBytes()) {
        ReadStrips(tiff, stream, layout, doc);
        return;
    }
    if (TIFFIsTiled(tiff)) {
        uint32_t tileWidth = 0;
        uint32_t tileHeight = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        ReadBlocks(stream, layout, separate, {tileWidth, tileHeight, TIFFTileSize64(tiff), "tile"}, doc,
                   [tiff](uint8_t* buffer, uint32_t left, uint32_t top, uint16_t plane) {
                       return TIFFReadTile(tiff, buffer, left, top, 0, plane);
                   });
    } else {
        ReadBlocks(stream, layout, separate, {layout.Width(), 1, TIFFScanlineSize64(tiff), "strip"}, doc,
                   [tiff](uint8_t* buffer, uint32_t, uint32_t top, uint16_t plane) {
                       return static_cast<tmsize_t>(TIFFReadScanline(tiff, buffer, top, plane));
                   });
    }
}

// Where the first image's strips or tiles lie in the file.
std::vector<FileOutline::Range> ImageDataOf(TIFF* tiff) {
    const uint32_t blocks = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::vector<FileOutline::Range> ranges;
    ranges.reserve(blocks);
    for (uint32_t block = 0; block < blocks; ++block)
        ranges.push_back({TIFFGetStrileOffset(tiff, block), TIFFGetStrileByteCount(tiff, block)});
    return ranges;
}

struct Decoded {
    Document document;
    std::vector<FileOutline::Range> imageData;
};

Decoded DecodeStream(TiffStream& stream) {
    const TiffStream::Handle tiff = stream.Open("rm");
    if (!tiff) {
        stream.Fail("corrupt TIFF file");
    }
    const DocumentLayout layout = ReadLayout(tiff.get(), stream);
    Document doc = layout.NewDocument(ReadResolution(tiff.get()));
    ReadPixels(tiff.get(), stream, layout, doc);
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    doc.origin.tiffCompression = compression;
    return {std::move(doc), ImageDataOf(tiff.get())};
}

}  // namespace

bool TiffReader::HasSignature(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big;
}

Document TiffReader::Read(const RegularFile& file) {
    TiffStream stream;
    stream.file = &file;
    Decoded decoded = DecodeStream(stream);
    const FileOutline outline(file, decoded.imageData);
    ImageMetadata::ReadFrom(outline.Bytes(), decoded.document.origin);
    return std::move(decoded.document);
}

}  // namespace FilterHost
