#include "FilterHost/ImageFiles/TiffFile.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/LargeBuffer.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/FilePieces.h"
#include "FilterHost/ImageFiles/FileOutline.h"
#include "FilterHost/ImageFiles/ImageMetadata.h"
#include "FilterHost/ImageFiles/MemorySink.h"
#include "FilterHost/ImageFiles/ParallelWork.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace FilterHost {

namespace {

using Kind = DocumentLayout::Kind;

// Used when neither the settings nor the input file give a quality.
constexpr int kJpegQuality = 90;

// Both name functions use this table, so an entry added here is accepted and listed at once. An
// input file may bring other codes, which Suits judges.
constexpr std::pair<const char*, uint16_t> kCompressionNames[] = {
    {"none", COMPRESSION_NONE},         {"lzw", COMPRESSION_LZW},   {"deflate", COMPRESSION_ADOBE_DEFLATE},
    {"packbits", COMPRESSION_PACKBITS}, {"zstd", COMPRESSION_ZSTD}, {"lzma", COMPRESSION_LZMA},
    {"jpeg", COMPRESSION_JPEG},
};

// Caps every single allocation libtiff makes for one file, and the tile buffer of ours.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{1} << 30;
constexpr uint64_t kMaxTileBytes = uint64_t{1} << 28;
// Seeks past this are refused: no file we read or write comes near it.
constexpr uint64_t kMaxStreamOffset = uint64_t{1} << 40;

// Strips of about this many bytes: small enough that every core gets several, large enough
// that the compression hardly notices the restart at each.
constexpr size_t kStripBytes = size_t{1} << 20;
// Room for the header, the tags and the strip tables of a file being written.
constexpr size_t kTagBytes = size_t{1} << 16;
// A file is read on several threads only when each gets at least this much of it.
constexpr size_t kBytesPerReader = size_t{4} << 20;

// The file's bytes while libtiff reads them (in memory, or read from the file as libtiff asks),
// or the growing output while it writes, and the first error it reported. The output borrows
// what libtiff writes from the lent memory at its end (the document's rows), and copies the rest.
// A capturing stream keeps only the bytes written since the last Capture(): the strip that a
// helper thread has just compressed.
struct TiffStream {
    std::span<const uint8_t> input;
    const RegularFile* file = nullptr;
    FilePieces* output = nullptr;
    std::span<const uint8_t> lent;
    // When set, it comes before output and input: writes go here and reads give nothing.
    std::vector<uint8_t>* captured = nullptr;
    // May lie beyond the end after a seek; ReadStream then returns 0.
    uint64_t position = 0;
    uint64_t capturedEnd = 0;  // the size of the file a capturing stream pretends to write
    // Empty until libtiff reports an error, which is how Fail and FailBlock know whether there is
    // a reason to add.
    char message[200] = "";

    size_t Size() const {
        return captured ? capturedEnd : output ? output->Size() : file ? file->Size() : input.size();
    }
    std::vector<uint8_t> Capture() { return std::exchange(*captured, {}); }
};

// The stream is passed to libtiff by address, both for input and output and for errors, so it must
// outlive the TIFF handle: closing may still write. Callers therefore declare the stream first.
TiffStream& StreamOf(thandle_t handle) { return *static_cast<TiffStream*>(handle); }

tmsize_t ReadStream(thandle_t handle, void* buffer, tmsize_t length) {
    TiffStream& stream = StreamOf(handle);
    if (stream.captured || stream.output || length < 0 || stream.position >= stream.Size()) {
        return 0;
    }
    size_t count = std::min<uint64_t>(static_cast<uint64_t>(length), stream.Size() - stream.position);
    if (stream.file) {
        try {
            count = stream.file->ReadAt(stream.position, {static_cast<uint8_t*>(buffer), count});
        } catch (const FileError& error) {
            std::snprintf(stream.message, sizeof stream.message, "%s", error.what());
            return -1;
        }
    } else {
        std::memcpy(buffer, stream.input.data() + stream.position, count);
    }
    stream.position += count;
    return static_cast<tmsize_t>(count);
}

// Whether bytes lie wholly within the lent memory.
bool Lent(std::span<const uint8_t> lent, std::span<const uint8_t> bytes) {
    const auto first = reinterpret_cast<uintptr_t>(lent.data());
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    return start >= first && start - first <= lent.size() && bytes.size() <= lent.size() - (start - first);
}

// Puts bytes at the output's position; false when memory runs out, which libtiff must hear as a
// failed write, not an exception.
bool Put(TiffStream& stream, std::span<const uint8_t> bytes) noexcept {
    try {
        if (stream.position == stream.output->Size() && Lent(stream.lent, bytes))
            stream.output->Borrow(bytes);
        else
            stream.output->Store(stream.position, bytes);
        return true;
    } catch (...) {
        return false;
    }
}

tmsize_t WriteStream(thandle_t handle, void* data, tmsize_t length) {
    TiffStream& stream = StreamOf(handle);
    if (stream.captured && length >= 0) {
        if (!MemorySink::Append(*stream.captured, data, static_cast<size_t>(length)))
            return -1;
        stream.position += static_cast<uint64_t>(length);
        stream.capturedEnd = std::max(stream.capturedEnd, stream.position);
        return length;
    }
    if (!stream.output || length < 0 ||
        !Put(stream, {static_cast<const uint8_t*>(data), static_cast<size_t>(length)})) {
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

// Nothing to release: the bytes belong to whoever made the stream.
int CloseStream(thandle_t) { return 0; }

toff_t StreamSize(thandle_t handle) { return StreamOf(handle).Size(); }

// 0 means that no mapping is available, so libtiff goes through ReadStream.
int MapStream(thandle_t, void**, toff_t*) { return 0; }

void UnmapStream(thandle_t, void*, toff_t) {}

int OnTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
    TiffStream& stream = StreamOf(user);
    // Keeps the first message, since later ones often just follow from it; longer texts are cut to
    // the buffer. Threads use separate streams, so no lock is needed.
    if (stream.message[0] == '\0') {
        std::vsnprintf(stream.message, sizeof stream.message, format, args);
    }
    return 1;  // handled: libtiff prints nothing
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;  // warnings leave the image intact; the host does not print them
}

using TiffHandle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// Opens a handle whose input, output and errors go through stream. A failed open gives an empty
// handle, not an exception, so callers test it and report the reason left in the stream.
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
    // The options are needed just for the open call and are freed whether it succeeded or not.
    TIFFOpenOptionsFree(options);
    return TiffHandle(tiff, TIFFClose);
}

// Ends the operation with what, followed by libtiff's first message if there is one.
[[noreturn]] void Fail(const TiffStream& stream, const std::string& what) {
    throw FileError(stream.message[0] ? what + ": " + stream.message : what);
}

// A block that cannot be read, named by where it lies. libtiff's own message numbers the last
// scanline it decoded (4294967295 before the first), not the block asked for, so that part of it
// is left out.
[[noreturn]] void FailBlock(const TiffStream& stream, const std::string& where) {
    std::string reason = stream.message;
    const std::string misleading = "Read error at scanline ";
    // rfind with position 0 tests whether the text starts that way. From "Read error at scanline
    // 7; got 10 bytes" this leaves "got 10 bytes".
    if (const size_t end = reason.find("; "); reason.rfind(misleading, 0) == 0 && end != std::string::npos)
        reason.erase(0, end + 2);
    const std::string what = "corrupt TIFF image data in the " + where;
    throw FileError(reason.empty() ? what : what + ": " + reason);
}

// Converts one sample between the file's encoding and the document's: 16-bit samples are
// rescaled, CIELAB a and b change between signed and offset by half the range.
enum class Direction { FromFile, ToFile };

void ConvertSample(Direction direction, const DocumentLayout& layout, int32_t plane, const uint8_t* src, uint8_t* dst) {
    // Planes 1 and 2 of Lab are a and b; lightness and alpha are unsigned in both forms.
    const bool signedAxis = layout.GetKind() == Kind::Lab && (plane == 1 || plane == 2);
    switch (layout.Depth()) {
    // Flipping the top bit adds or subtracts half the range: a signed 0 becomes 128, and -128
    // (0x80) becomes 0. Doing it twice restores the value, so both directions share the line.
    case 8:
        *dst = signedAxis ? static_cast<uint8_t>(*src ^ 0x80) : *src;
        break;
    case 16: {
        uint16_t v = 0;
        std::memcpy(&v, src, 2);
        const uint16_t flip = signedAxis ? 0x8000 : 0;
        // The flip belongs to the file's full 16-bit range, so it comes before the rescaling when
        // reading and after it when writing. Swapping the two steps would give wrong a and b
        // values.
        v = direction == Direction::FromFile ? DocumentLayout::FileToDocument16(v ^ flip)
                                             : DocumentLayout::DocumentToFile16(v) ^ flip;
        // The value went through a local copy, so src and dst may be the same address, as they are
        // when ReadStripRange converts in place.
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
    // Differs from dstPixelBytes when planes are stored apart: the source then steps by one
    // sample, the document by a whole pixel.
    size_t srcPixelBytes;
    uint8_t* dst;
    size_t dstPixelBytes;
    size_t count;
};

// For the second plane of an 8-bit RGB file with separate planes, the source steps by 1, the
// document by 3, firstPlane is 1 and planes is 1. run.dst must already point at that plane's first
// sample.
void ConvertPixels(Direction direction, const DocumentLayout& layout, const PixelRun& run, int32_t firstPlane,
                   int32_t planes) {
    const size_t sampleBytes = layout.SampleBytes();
    for (size_t i = 0; i < run.count; ++i) {
        for (int32_t p = 0; p < planes; ++p) {
            const size_t offset = static_cast<size_t>(p) * sampleBytes;
            // The plane number is the document's, not the block's; ConvertSample needs it to
            // recognise a and b.
            ConvertSample(direction, layout, firstPlane + p, run.src + i * run.srcPixelBytes + offset,
                          run.dst + i * run.dstPixelBytes + offset);
        }
    }
}

// 8-bit samples other than Lab's, and float samples, are stored in the file as in the document.
bool SamplesAsInFile(const DocumentLayout& layout) {
    // 16-bit samples are missing here because their range differs between file and document.
    return layout.Depth() == 32 || (layout.Depth() == 8 && layout.GetKind() != Kind::Lab);
}

// Treats the rows as one long run of pixels, so they must follow one another without padding, as
// both the strips and the document's rows do here. src may equal dst.
void ConvertRows(Direction direction, const DocumentLayout& layout, const uint8_t* src, uint8_t* dst, size_t rows) {
    const size_t pixelBytes = layout.SampleBytes() * static_cast<size_t>(layout.Planes());
    ConvertPixels(direction, layout, {src, pixelBytes, dst, pixelBytes, rows * layout.Width()}, 0, layout.Planes());
}

std::string Number(unsigned value) { return std::to_string(value); }

DocumentLayout ReadLayout(TIFF* tiff, const TiffStream& stream) {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t photometric = 0;
    // These three tags have no default to fall back on, so a file without one of them is refused.
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        Fail(stream, "corrupt TIFF file: no image size or photometric interpretation");
    }
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t format = 0;
    uint16_t inkSet = 0;
    // Absent tags take the TIFF defaults: 1 bit, 1 sample, unsigned, and CMYK as the ink set, so a
    // separated image that names no inks is read as CMYK.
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
    // RGB may have 3 or 4 samples, gray 1 or 2; with 5 samples an RGB file is refused.
    if (samples < colorPlanes || samples > colorPlanes + 1) {
        throw FileError("unsupported TIFF: " + Number(samples) + " samples per pixel with photometric " +
                        Number(photometric) + " (one extra sample at most)");
    }
    // 32-bit samples must be floats, narrower ones unsigned. Lab may also be marked signed, since
    // its a and b are.
    const bool formatFits = bits == 32
                                ? format == SAMPLEFORMAT_IEEEFP
                                : format == SAMPLEFORMAT_UINT || (kind == Kind::Lab && format == SAMPLEFORMAT_INT);
    if (!formatFits) {
        throw FileError("unsupported TIFF sample format " + Number(format) + " at " + Number(bits) + " bits");
    }
    // The one extra sample becomes the alpha plane.
    return DocumentLayout(kind, bits, width, height, samples == colorPlanes + 1);
}

double ReadResolution(TIFF* tiff) {
    float x = 0;
    uint16_t unit = RESUNIT_INCH;
    // A missing, infinite, NaN, zero or negative resolution gives 72 dpi.
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !std::isfinite(x) || x <= 0) {
        return 72.0;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    switch (unit) {
    case RESUNIT_INCH:
        return x;
    case RESUNIT_CENTIMETER:
        // Centimetres to inches: 100 pixels per centimetre are 254 per inch.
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
    // Also the size of the buffer that a block is decoded into, so it must not be less than the
    // conversion reads.
    uint64_t fileBytes;  // what libtiff says one block takes
    const char* name;    // "strip" or "tile", for messages
};

// The general path: decodes block after block into one buffer and converts the part that lies
// inside the image. readBlock gets the buffer, left, top and plane, and reports failure with a
// negative number.
template <typename ReadBlock>
void ReadBlocks(const TiffStream& stream, const DocumentLayout& layout, bool separate, const BlockShape& shape,
                Document& doc, ReadBlock readBlock) {
    const int32_t planesPerBlock = separate ? 1 : layout.Planes();
    const size_t srcPixelBytes = static_cast<size_t>(planesPerBlock) * layout.SampleBytes();
    // Computed in 64 bits, since the product of two 32-bit sizes from the file can exceed 32.
    const uint64_t needed = uint64_t{shape.width} * shape.height * srcPixelBytes;
    // A zero width or height would keep the loops below from advancing, and a block smaller than
    // needed would be read past its end.
    if (shape.width == 0 || shape.height == 0 || needed > kMaxTileBytes || shape.fileBytes < needed) {
        Fail(stream, "corrupt TIFF file: bad strip or tile layout");
    }
    std::vector<uint8_t> block(shape.fileBytes);
    const int32_t passes = separate ? layout.Planes() : 1;
    // Separate planes take one pass over the image for each plane; otherwise a single pass fills
    // all planes together.
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t firstPlane = separate ? pass : 0;
        // 64-bit counters, so that stepping beyond the last row or column cannot wrap to 0 and
        // start over.
        for (uint64_t top = 0; top < layout.Height(); top += shape.height) {
            for (uint64_t left = 0; left < layout.Width(); left += shape.width) {
                if (readBlock(block.data(), static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                              static_cast<uint16_t>(pass)) < 0) {
                    FailBlock(stream, std::string(shape.name) + " at row " + std::to_string(top) +
                                          (left ? ", column " + std::to_string(left) : "") +
                                          (separate ? " of plane " + std::to_string(pass) : ""));
                }
                // Blocks at the right and bottom edges reach beyond the image. In an image 100
                // wide with tiles of 64, the second tile starts at 64 and gives 36 columns.
                const uint64_t rows = std::min<uint64_t>(shape.height, layout.Height() - top);
                const uint64_t columns = std::min<uint64_t>(shape.width, layout.Width() - left);
                for (uint64_t r = 0; r < rows; ++r) {
                    // The start of the row, plus the pixels to the left of the block, plus the
                    // samples before this plane within a pixel.
                    uint8_t* dst = doc.Row(static_cast<int32_t>(top + r)) + left * doc.PixelBytes() +
                                   static_cast<size_t>(firstPlane) * layout.SampleBytes();
                    // Source rows lie a full block width apart, even where fewer columns are used.
                    const PixelRun run{block.data() + r * shape.width * srcPixelBytes, srcPixelBytes, dst,
                                       doc.PixelBytes(), columns};
                    ConvertPixels(Direction::FromFile, layout, run, firstPlane, planesPerBlock);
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

// Used by the single reader and by each thread alike. Ranges that do not overlap touch different
// rows, so threads can share doc without a lock.
void ReadStripRange(TIFF* tiff, const TiffStream& stream, const DocumentLayout& layout, Document& doc,
                    const StripRange& range) {
    for (uint32_t strip = range.first; strip < range.end; ++strip) {
        const uint32_t top = strip * range.rowsPerStrip;
        // The last strip may be shorter: with 100 rows in strips of 32, strip 3 starts at row 96
        // and has 4.
        const size_t rows = std::min(range.rowsPerStrip, layout.Height() - top);
        const auto size = static_cast<tmsize_t>(rows * doc.RowBytes());
        uint8_t* pixels = doc.Row(static_cast<int32_t>(top));
        // A strip that decodes to fewer bytes than its rows need counts as corrupt, as the rest of
        // its rows would stay unfilled.
        if (TIFFReadEncodedStrip(tiff, strip, pixels, size) < size)
            FailBlock(stream, "strip at row " + std::to_string(top));
        // Converts in place, right after the strip was decoded into the document.
        if (!SamplesAsInFile(layout))
            ConvertRows(Direction::FromFile, layout, pixels, pixels, rows);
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
        Fail(stream, "corrupt TIFF file: bad strip or tile layout");
    }
    const size_t readers =
        std::clamp<size_t>(doc.pixels.size() / kBytesPerReader, 1, std::min<size_t>(ParallelWork::Workers(), strips));
    if (readers == 1) {
        ReadStripRange(tiff, stream, layout, doc, {0, strips, rowsPerStrip});
        return;
    }
    ParallelWork::ForEach(readers, [&](size_t reader) {
        TiffStream own;
        own.input = stream.input;
        own.file = stream.file;
        const TiffHandle handle = Open(own, "rm");
        if (!handle) {
            Fail(own, "corrupt TIFF file");
        }
        const auto first = static_cast<uint32_t>(strips * reader / readers);
        const auto end = static_cast<uint32_t>(strips * (reader + 1) / readers);
        ReadStripRange(handle.get(), own, layout, doc, {first, end, rowsPerStrip});
    });
}

void ReadPixels(TIFF* tiff, const TiffStream& stream, const DocumentLayout& layout, Document& doc) {
    uint16_t planarConfig = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planarConfig);
    // With a single plane both arrangements store the same bytes, so such a file can still take
    // the fast path.
    const bool separate = planarConfig == PLANARCONFIG_SEPARATE && layout.Planes() > 1;
    // Strips are decoded straight into the document only when a file row has exactly the size of a
    // document row; other files go through a block buffer.
    if (!TIFFIsTiled(tiff) && !separate && TIFFScanlineSize64(tiff) == doc.RowBytes()) {
        ReadStrips(tiff, stream, layout, doc);
        return;
    }
    if (TIFFIsTiled(tiff)) {
        // Stays 0 if the tag is missing, which ReadBlocks then refuses.
        uint32_t tileWidth = 0;
        uint32_t tileHeight = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        ReadBlocks(stream, layout, separate, {tileWidth, tileHeight, TIFFTileSize64(tiff), "tile"}, doc,
                   [tiff](uint8_t* buffer, uint32_t left, uint32_t top, uint16_t plane) {
                       return TIFFReadTile(tiff, buffer, left, top, 0, plane);
                   });
    } else {
        // Scanlines are handled as blocks one row high. ReadBlocks asks for them from top to
        // bottom, plane after plane, which suits compressed strips that can only be decoded
        // forwards.
        ReadBlocks(stream, layout, separate, {layout.Width(), 1, TIFFScanlineSize64(tiff), "strip"}, doc,
                   [tiff](uint8_t* buffer, uint32_t, uint32_t top, uint16_t plane) {
                       return static_cast<tmsize_t>(TIFFReadScanline(tiff, buffer, top, plane));
                   });
    }
}

// The reverse of the choice in ReadLayout; the two must agree, or a written file would read back
// as another kind.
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

// What a compression needs of the layout: JPEG holds 8-bit gray and RGB without transparency
// only; the others hold every layout.
bool Suits(uint16_t compression, const DocumentLayout& layout) {
    // Codecs are optional when libtiff is built, so a known code may still be unavailable. Codes
    // not listed, which can come from an input file, are refused, and Encode falls back to LZW.
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_ZSTD:
    case COMPRESSION_LZMA:
        return TIFFIsCODECConfigured(compression) != 0;
    case COMPRESSION_JPEG:
        return TIFFIsCODECConfigured(compression) && layout.Depth() == 8 && !layout.HasAlpha() &&
               (layout.GetKind() == Kind::Gray || layout.GetKind() == Kind::RGB);
    default:
        return false;
    }
}

// A predictor stores differences between neighbouring samples, which usually compress better. It
// exists just for the codecs listed; floats need their own kind because differences of their bit
// patterns work differently.
uint16_t PredictorFor(uint16_t compression, const DocumentLayout& layout) {
    switch (compression) {
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ZSTD:
    case COMPRESSION_LZMA:
        return layout.Depth() == 32 ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL;
    default:
        return PREDICTOR_NONE;
    }
}

// About kStripBytes per strip; JPEG wants a multiple of 8 rows.
uint32_t RowsPerStrip(const DocumentLayout& layout, size_t rowBytes, uint16_t compression) {
    // An 8-bit RGB row of 6000 pixels has 18000 bytes, so a strip gets 58 rows, or 64 for JPEG. A
    // row larger than a strip still gets a strip of its own.
    auto rows = static_cast<uint32_t>(std::max<size_t>(1, kStripBytes / std::max<size_t>(rowBytes, 1)));
    if (compression == COMPRESSION_JPEG) {
        rows = (rows + 7) / 8 * 8;
    }
    // An image lower than one strip gets a single strip of its own height, even if that is no
    // multiple of 8.
    return std::min(rows, std::max(layout.Height(), 1u));
}

// Settled once in Encode and used for the helpers and the final file, so that both agree on codec
// and strip height.
struct TiffEncoding {
    uint16_t compression;
    // Written just for JPEG.
    int quality;
    uint32_t rowsPerStrip;
};

// The tags that say how the pixels are laid out and compressed.
bool WriteLayoutTags(TIFF* tiff, const DocumentLayout& layout, const TiffEncoding& encoding) {
    // Tells readers that the colours have not been multiplied by alpha.
    const uint16_t unassociatedAlpha[] = {EXTRASAMPLE_UNASSALPHA};
    const uint16_t predictor = PredictorFor(encoding.compression, layout);
    const bool jpeg = encoding.compression == COMPRESSION_JPEG;
    // Stops at the first tag that libtiff refuses. The compression must be set before the
    // predictor and the JPEG tags, because those tags exist only once their codec is chosen.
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
           TIFFSetField(tiff, TIFFTAG_COMPRESSION, encoding.compression) &&
           (predictor == PREDICTOR_NONE || TIFFSetField(tiff, TIFFTAG_PREDICTOR, predictor)) &&
           // Every strip a complete JPEG stream, so that strips compressed apart need no shared tables.
           (!jpeg || (TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, encoding.quality) &&
                      TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0))) &&
           TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, encoding.rowsPerStrip);
}

// The resolution, and the profile, XMP, IPTC and EXIF texts of the input file.
bool WriteDescriptionTags(TIFF* tiff, const Document& doc) {
    for (const auto& [tag, text] : ImageMetadata::TextTags(doc.origin)) {
        if (!TIFFSetField(tiff, tag, text.c_str())) {
            return false;
        }
    }
    // Rounded to float, the precision of the tag, and widened again because TIFFSetField takes
    // floating-point values as double in its variable arguments.
    const auto xyResolution = static_cast<double>(static_cast<float>(doc.resolution));
    const FileOrigin& origin = doc.origin;
    std::vector<uint8_t> iptc = origin.iptc;
    // Padded with zeros to a multiple of 4: 5 bytes become 8 and are written with a count of 2.
    // The copy keeps the document unchanged.
    iptc.resize((iptc.size() + 3) / 4 * 4);  // counted in 32-bit words
    // Empty profiles and texts get no tag at all. The explicit uint32_t matters, as variable
    // arguments are not converted to the type libtiff reads.
    return TIFFSetField(tiff, TIFFTAG_XRESOLUTION, xyResolution) &&
           TIFFSetField(tiff, TIFFTAG_YRESOLUTION, xyResolution) &&
           TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
           (origin.iccProfile.empty() ||
            TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(origin.iccProfile.size()), origin.iccProfile.data())) &&
           (origin.xmp.empty() ||
            TIFFSetField(tiff, TIFFTAG_XMLPACKET, uint32_t(origin.xmp.size()), origin.xmp.data())) &&
           (iptc.empty() || TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, uint32_t(iptc.size() / 4), iptc.data()));
}

// The strips compressed on every core. Each thread has a libtiff handle of its own that
// writes nowhere but hands back each strip's compressed bytes.
std::vector<std::vector<uint8_t>> CompressStrips(const Document& doc, const DocumentLayout& layout,
                                                 const TiffEncoding& encoding) {
    const uint32_t strips = (layout.Height() - 1) / encoding.rowsPerStrip + 1;
    // Sized before the threads start, and each strip number belongs to one group, so threads fill
    // different elements without a lock.
    std::vector<std::vector<uint8_t>> compressed(strips);
    // Not more groups than strips, so each group has work for the handle it opens.
    const size_t groups = std::min<size_t>(ParallelWork::Workers(), strips);
    ParallelWork::ForEach(groups, [&](size_t group) {
        // Declared before the stream and the handle, so it is destroyed after them: closing the
        // handle may still write here, and those bytes are dropped.
        std::vector<uint8_t> captured;
        TiffStream stream;
        stream.captured = &captured;
        TiffHandle tiff = Open(stream, "w");
        if (!tiff || !WriteLayoutTags(tiff.get(), layout, encoding)) {
            Fail(stream, "cannot encode TIFF");
        }
        std::vector<uint8_t> strip(encoding.rowsPerStrip * doc.RowBytes());
        for (auto s = static_cast<uint32_t>(strips * group / groups); s < strips * (group + 1) / groups; ++s) {
            const uint32_t top = s * encoding.rowsPerStrip;
            const size_t rows = std::min(encoding.rowsPerStrip, layout.Height() - top);
            const uint8_t* pixels = doc.Row(static_cast<int32_t>(top));
            if (SamplesAsInFile(layout)) {
                // Copied even when no conversion is needed, because libtiff may alter the buffer
                // it encodes and the document is const.
                std::memcpy(strip.data(), pixels, rows * doc.RowBytes());
            } else {
                ConvertRows(Direction::ToFile, layout, pixels, strip.data(), rows);
            }
            // Drops what was written before this strip, such as the file header, so that the next
            // Capture() holds the strip's compressed bytes alone.
            stream.Capture();
            if (TIFFWriteEncodedStrip(tiff.get(), s, strip.data(), static_cast<tmsize_t>(rows * doc.RowBytes())) < 0) {
                Fail(stream, "cannot encode TIFF");
            }
            compressed[s] = stream.Capture();
        }
    });
    return compressed;
}

// Uncompressed strips come straight from the document, when its samples are as in the file.
bool WritesRows(const DocumentLayout& layout, const TiffEncoding& encoding) {
    // Encode asks this to decide whether to compress, and WriteStrips to choose its source. Both
    // must get the same answer, or WriteStrips would look for strips that were not made.
    return encoding.compression == COMPRESSION_NONE && SamplesAsInFile(layout);
}

void WriteStrips(TIFF* tiff, const TiffStream& stream, const Document& doc, const DocumentLayout& layout,
                 const TiffEncoding& encoding, std::vector<std::vector<uint8_t>>& compressed) {
    // Raw strips bypass the codec and any change of byte order. A file opened with "w" has the
    // machine's own order, so samples can go out as they lie in memory.
    const auto writeRaw = [&](uint32_t strip, const void* data, size_t size) {
        // libtiff takes a non-const buffer but only reads it.
        if (TIFFWriteRawStrip(tiff, strip, const_cast<void*>(data), static_cast<tmsize_t>(size)) < 0) {
            Fail(stream, "cannot encode TIFF");
        }
    };
    const uint32_t strips = (layout.Height() - 1) / encoding.rowsPerStrip + 1;
    for (uint32_t s = 0; s < strips; ++s) {
        if (WritesRows(layout, encoding)) {
            const uint32_t top = s * encoding.rowsPerStrip;
            const size_t rows = std::min(encoding.rowsPerStrip, layout.Height() - top);
            writeRaw(s, doc.Row(static_cast<int32_t>(top)), rows * doc.RowBytes());
        } else {
            writeRaw(s, compressed[s].data(), compressed[s].size());
            // Frees the strip once it is in the output, so that the compressed image is not held
            // twice until the end.
            compressed[s] = {};
        }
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
    TiffHandle tiff = Open(stream, "rm");
    if (!tiff) {
        Fail(stream, "corrupt TIFF file");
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

bool TiffFile::HasSignature(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    // The version number follows the file's byte order, so its low byte is third after "II" and
    // fourth after "MM". 42 marks classic TIFF, 43 BigTIFF.
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big;
}

Document TiffFile::Decode(std::span<const uint8_t> bytes) {
    TiffStream stream;
    stream.input = bytes;
    return DecodeStream(stream).document;
}

Document TiffFile::Read(const RegularFile& file) {
    TiffStream stream;
    stream.file = &file;
    Decoded decoded = DecodeStream(stream);
    const FileOutline outline(file, decoded.imageData);
    ImageMetadata::ReadFrom(outline.Bytes(), decoded.document.origin);
    return std::move(decoded.document);
}

FilePieces TiffFile::Encode(const Document& doc, const WriteSettings& settings, Rows rows) {
    const DocumentLayout layout = DocumentLayout::Of(doc);
    const uint16_t wanted = settings.tiffCompression.value_or(doc.origin.tiffCompression.value_or(COMPRESSION_LZW));
    const uint16_t compression = Suits(wanted, layout) ? wanted : COMPRESSION_LZW;
    const TiffEncoding encoding{compression, settings.quality.value_or(doc.origin.jpegQuality.value_or(kJpegQuality)),
                                RowsPerStrip(layout, doc.RowBytes(), compression)};
    std::vector<std::vector<uint8_t>> compressed;
    const bool borrowed = rows == Rows::Borrowed && WritesRows(layout, encoding);
    size_t imageBytes = borrowed ? 0 : doc.pixels.size();
    if (!WritesRows(layout, encoding)) {
        compressed = CompressStrips(doc, layout, encoding);
        imageBytes = 0;
        for (const auto& strip : compressed) {
            imageBytes += strip.size();
        }
    }
    std::vector<uint8_t> bytes;
    LargeBuffer::Reserve(bytes, imageBytes + kTagBytes + doc.origin.iccProfile.size() + doc.origin.xmp.size() +
                                    doc.origin.iptc.size() + doc.origin.exif.size());
    FilePieces pieces(std::move(bytes));
    TiffStream stream;
    stream.output = &pieces;
    if (borrowed)
        stream.lent = {doc.pixels.data(), doc.pixels.size()};
    TiffHandle tiff = Open(stream, "w");
    if (!tiff || !WriteLayoutTags(tiff.get(), layout, encoding) || !WriteDescriptionTags(tiff.get(), doc)) {
        Fail(stream, "cannot encode TIFF");
    }
    WriteStrips(tiff.get(), stream, doc, layout, encoding, compressed);
    if (!TIFFWriteDirectory(tiff.get())) {
        Fail(stream, "cannot encode TIFF");
    }
    tiff.reset();
    return pieces;
}

// The match is exact, capitals included. A name found here may still lack its codec; Suits checks
// that when a file is encoded.
std::optional<uint16_t> TiffFile::CompressionNamed(const std::string& word) {
    for (const auto& [name, code] : kCompressionNames) {
        if (word == name) {
            return code;
        }
    }
    return std::nullopt;
}

// Joins the names in table order, beginning "none|lzw|deflate".
std::string TiffFile::CompressionNames() {
    std::string names;
    for (const auto& [name, code] : kCompressionNames) {
        names += (names.empty() ? "" : "|") + std::string(name);
    }
    return names;
}

}  // namespace FilterHost
