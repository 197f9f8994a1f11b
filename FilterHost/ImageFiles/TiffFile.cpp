#include "FilterHost/ImageFiles/TiffFile.h"

#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/FileError.h"
#include "FilterHost/ImageFiles/MemorySink.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace FilterHost {

namespace {

using Kind = DocumentLayout::Kind;

// Caps every single allocation libtiff makes for one file, and the tile buffer of ours.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{1} << 30;
constexpr uint64_t kMaxTileBytes = uint64_t{1} << 28;
// Seeks past this are refused: no file we read or write comes near it.
constexpr uint64_t kMaxStreamOffset = uint64_t{1} << 40;

// The file's bytes while libtiff reads them, or the growing output while it writes, and the
// first error it reported.
struct TiffStream {
    std::span<const uint8_t> input;
    std::vector<uint8_t>* output = nullptr;
    uint64_t position = 0;
    char message[200] = "";

    size_t Size() const { return output ? output->size() : input.size(); }
    const uint8_t* Data() const { return output ? output->data() : input.data(); }
};

TiffStream& StreamOf(thandle_t handle) { return *static_cast<TiffStream*>(handle); }

tmsize_t ReadStream(thandle_t handle, void* buffer, tmsize_t length) {
    TiffStream& stream = StreamOf(handle);
    if (length < 0 || stream.position >= stream.Size()) {
        return 0;
    }
    const size_t count = std::min<uint64_t>(static_cast<uint64_t>(length), stream.Size() - stream.position);
    std::memcpy(buffer, stream.Data() + stream.position, count);
    stream.position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteStream(thandle_t handle, void* data, tmsize_t length) {
    TiffStream& stream = StreamOf(handle);
    if (!stream.output || length < 0 ||
        !MemorySink::Store(*stream.output, stream.position, data, static_cast<size_t>(length))) {
        return -1;
    }
    stream.position += static_cast<uint64_t>(length);
    return length;
}

toff_t SeekStream(thandle_t handle, toff_t offset, int whence) {
    TiffStream& stream = StreamOf(handle);
    const uint64_t base = whence == SEEK_CUR ? stream.position : whence == SEEK_END ? stream.Size() : 0;
    // A negative offset arrives as its two's complement, so the sum wraps to the right place.
    const uint64_t target = base + offset;
    if (target > kMaxStreamOffset) {
        return static_cast<toff_t>(-1);
    }
    stream.position = target;
    return target;
}

int CloseStream(thandle_t) { return 0; }

toff_t StreamSize(thandle_t handle) { return StreamOf(handle).Size(); }

int MapStream(thandle_t, void**, toff_t*) { return 0; }

void UnmapStream(thandle_t, void*, toff_t) {}

int OnTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
    TiffStream& stream = StreamOf(user);
    if (stream.message[0] == '\0') {
        std::vsnprintf(stream.message, sizeof stream.message, format, args);
    }
    return 1;  // handled: libtiff prints nothing
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;  // warnings leave the image intact; the host does not print them
}

using TiffHandle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

TiffHandle Open(TiffStream& stream, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        throw FileError("out of memory for the TIFF codec");
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, &stream);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
    TIFF* tiff = TIFFClientOpenExt("image", mode, &stream, ReadStream, WriteStream, SeekStream, CloseStream, StreamSize,
                                   MapStream, UnmapStream, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tiff, TIFFClose);
}

[[noreturn]] void Fail(const TiffStream& stream, const std::string& what) {
    throw FileError(stream.message[0] ? what + ": " + stream.message : what);
}

// A block that cannot be read, named by where it lies. libtiff's own message numbers the last
// scanline it decoded (4294967295 before the first), not the block asked for, so that part of it
// is left out.
[[noreturn]] void FailBlock(const TiffStream& stream, const std::string& where) {
    std::string reason = stream.message;
    const std::string misleading = "Read error at scanline ";
    if (const size_t end = reason.find("; "); reason.rfind(misleading, 0) == 0 && end != std::string::npos)
        reason.erase(0, end + 2);
    const std::string what = "corrupt TIFF image data in the " + where;
    throw FileError(reason.empty() ? what : what + ": " + reason);
}

// Converts one sample between the file's encoding and the document's: 16-bit samples are
// rescaled, CIELAB a and b change between signed and offset by half the range.
enum class Direction { FromFile, ToFile };

void ConvertSample(Direction direction, const DocumentLayout& layout, int32_t plane, const uint8_t* src, uint8_t* dst) {
    const bool signedAxis = layout.GetKind() == Kind::Lab && (plane == 1 || plane == 2);
    switch (layout.Depth()) {
    case 8:
        *dst = signedAxis ? static_cast<uint8_t>(*src ^ 0x80) : *src;
        break;
    case 16: {
        uint16_t v = 0;
        std::memcpy(&v, src, 2);
        const uint16_t flip = signedAxis ? 0x8000 : 0;
        v = direction == Direction::FromFile ? DocumentLayout::FileToDocument16(v ^ flip)
                                             : DocumentLayout::DocumentToFile16(v) ^ flip;
        std::memcpy(dst, &v, 2);
        break;
    }
    default:
        std::memcpy(dst, src, 4);
        break;
    }
}

// Converts `count` pixels of `planes` samples each, which are the document's planes from
// `firstPlane` on; src and dst advance by their own pixel sizes.
struct PixelRun {
    const uint8_t* src;
    size_t srcPixelBytes;
    uint8_t* dst;
    size_t dstPixelBytes;
    size_t count;
};

void ConvertPixels(Direction direction, const DocumentLayout& layout, const PixelRun& run, int32_t firstPlane,
                   int32_t planes) {
    const size_t sampleBytes = layout.SampleBytes();
    for (size_t i = 0; i < run.count; ++i) {
        for (int32_t p = 0; p < planes; ++p) {
            const size_t offset = static_cast<size_t>(p) * sampleBytes;
            ConvertSample(direction, layout, firstPlane + p, run.src + i * run.srcPixelBytes + offset,
                          run.dst + i * run.dstPixelBytes + offset);
        }
    }
}

std::string Number(unsigned value) { return std::to_string(value); }

DocumentLayout ReadLayout(TIFF* tiff, const TiffStream& stream) {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t photometric = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        Fail(stream, "corrupt TIFF file: no image size or photometric interpretation");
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
        Fail(stream, "corrupt TIFF file: bad strip or tile layout");
    }
    std::vector<uint8_t> block(shape.fileBytes);
    const int32_t passes = separate ? layout.Planes() : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t firstPlane = separate ? pass : 0;
        for (uint64_t top = 0; top < layout.Height(); top += shape.height) {
            for (uint64_t left = 0; left < layout.Width(); left += shape.width) {
                if (readBlock(block.data(), static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                              static_cast<uint16_t>(pass)) < 0) {
                    FailBlock(stream, std::string(shape.name) + " at row " + std::to_string(top) +
                                          (left ? ", column " + std::to_string(left) : "") +
                                          (separate ? " of plane " + std::to_string(pass) : ""));
                }
                const uint64_t rows = std::min<uint64_t>(shape.height, layout.Height() - top);
                const uint64_t columns = std::min<uint64_t>(shape.width, layout.Width() - left);
                for (uint64_t r = 0; r < rows; ++r) {
                    uint8_t* dst = doc.Row(static_cast<int32_t>(top + r)) + left * doc.PixelBytes() +
                                   static_cast<size_t>(firstPlane) * layout.SampleBytes();
                    const PixelRun run{block.data() + r * shape.width * srcPixelBytes, srcPixelBytes, dst,
                                       doc.PixelBytes(), columns};
                    ConvertPixels(Direction::FromFile, layout, run, firstPlane, planesPerBlock);
                }
            }
        }
    }
}

void ReadPixels(TIFF* tiff, const TiffStream& stream, const DocumentLayout& layout, Document& doc) {
    uint16_t planarConfig = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planarConfig);
    const bool separate = planarConfig == PLANARCONFIG_SEPARATE && layout.Planes() > 1;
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

uint16_t Photometric(Kind kind) {
    switch (kind) {
    case Kind::Gray:
        return PHOTOMETRIC_MINISBLACK;
    case Kind::RGB:
        return PHOTOMETRIC_RGB;
    case Kind::CMYK:
        return PHOTOMETRIC_SEPARATED;
    case Kind::Lab:
        return PHOTOMETRIC_CIELAB;
    }
    return PHOTOMETRIC_MINISBLACK;
}

bool WriteTags(TIFF* tiff, const DocumentLayout& layout, double resolution) {
    const uint16_t unassociatedAlpha[] = {EXTRASAMPLE_UNASSALPHA};
    const auto xyResolution = static_cast<double>(static_cast<float>(resolution));
    return TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.Width()) &&
           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.Height()) &&
           TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.Depth()) &&
           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.Planes()) &&
           TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.Depth() == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT) &&
           TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, Photometric(layout.GetKind())) &&
           (layout.GetKind() != Kind::CMYK || TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK)) &&
           (!layout.HasAlpha() || TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, unassociatedAlpha)) &&
           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
           TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
           TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0)) &&
           TIFFSetField(tiff, TIFFTAG_XRESOLUTION, xyResolution) &&
           TIFFSetField(tiff, TIFFTAG_YRESOLUTION, xyResolution) &&
           TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

}  // namespace

bool TiffFile::HasSignature(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big;
}

Document TiffFile::Decode(std::span<const uint8_t> bytes) {
    TiffStream stream;
    stream.input = bytes;
    TiffHandle tiff = Open(stream, "rm");
    if (!tiff) {
        Fail(stream, "corrupt TIFF file");
    }
    const DocumentLayout layout = ReadLayout(tiff.get(), stream);
    Document doc = layout.NewDocument(ReadResolution(tiff.get()));
    ReadPixels(tiff.get(), stream, layout, doc);
    return doc;
}

std::vector<uint8_t> TiffFile::Encode(const Document& doc) {
    const DocumentLayout layout = DocumentLayout::Of(doc);
    std::vector<uint8_t> bytes;
    TiffStream stream;
    stream.output = &bytes;
    TiffHandle tiff = Open(stream, "w");
    if (!tiff || !WriteTags(tiff.get(), layout, doc.resolution)) {
        Fail(stream, "cannot encode TIFF");
    }
    std::vector<uint8_t> line(doc.RowBytes());
    for (int32_t y = 0; y < doc.height; ++y) {
        const PixelRun run{doc.Row(y), doc.PixelBytes(), line.data(), doc.PixelBytes(), layout.Width()};
        ConvertPixels(Direction::ToFile, layout, run, 0, layout.Planes());
        if (TIFFWriteScanline(tiff.get(), line.data(), static_cast<uint32_t>(y), 0) < 0) {
            Fail(stream, "cannot encode TIFF");
        }
    }
    if (!TIFFWriteDirectory(tiff.get())) {
        Fail(stream, "cannot encode TIFF");
    }
    tiff.reset();
    return bytes;
}

}  // namespace FilterHost
