#include "FilterHost/ImageFiles/TiffWriter.h"

#include "FilterHost/Base/LargeBuffer.h"
#include "FilterHost/Base/ParallelWork.h"
#include "FilterHost/ImageFiles/ImageMetadata.h"
#include "FilterHost/ImageFiles/TiffSamples.h"
#include "FilterHost/ImageFiles/TiffStream.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace FilterHost {

namespace {

using Kind = DocumentLayout::Kind;
using Direction = TiffSamples::Direction;

constexpr int kJpegQuality = 90;

constexpr ImageFormat::Compression kCompressions[] = {
    {"none", COMPRESSION_NONE},         {"lzw", COMPRESSION_LZW},   {"deflate", COMPRESSION_ADOBE_DEFLATE},
    {"packbits", COMPRESSION_PACKBITS}, {"zstd", COMPRESSION_ZSTD}, {"lzma", COMPRESSION_LZMA},
    {"jpeg", COMPRESSION_JPEG},
};

// Strips of about this many bytes: small enough that every core gets several, large enough
// that the compression hardly notices the restart at each.
constexpr size_t kStripBytes = size_t{1} << 20;
// Room for the header, the tags and the strip tables of a file being written.
constexpr size_t kTagBytes = size_t{1} << 16;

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
    auto rows = static_cast<uint32_t>(std::max<size_t>(1, kStripBytes / std::max<size_t>(rowBytes, 1)));
    if (compression == COMPRESSION_JPEG) {
        rows = (rows + 7) / 8 * 8;
    }
    return std::min(rows, std::max(layout.Height(), 1u));
}

struct TiffEncoding {
    uint16_t compression;
    int quality;
    uint32_t rowsPerStrip;
};

// The tags that say how the pixels are laid out and compressed.
bool WriteLayoutTags(TIFF* tiff, const DocumentLayout& layout, const TiffEncoding& encoding) {
    const uint16_t unassociatedAlpha[] = {EXTRASAMPLE_UNASSALPHA};
    const uint16_t predictor = PredictorFor(encoding.compression, layout);
    const bool jpeg = encoding.compression == COMPRESSION_JPEG;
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
    const auto xyResolution = static_cast<double>(static_cast<float>(doc.resolution));
    const FileOrigin& origin = doc.origin;
    std::vector<uint8_t> iptc = origin.iptc;
    iptc.resize((iptc.size() + 3) / 4 * 4);  // counted in 32-bit words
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
    std::vector<std::vector<uint8_t>> compressed(strips);
    const size_t groups = std::min<size_t>(ParallelWork::Workers(), strips);
    ParallelWork::ForEach(groups, [&](size_t group) {
        std::vector<uint8_t> captured;
        TiffStream stream;
        stream.captured = &captured;
        const TiffStream::Handle tiff = stream.Open("w");
        if (!tiff || !WriteLayoutTags(tiff.get(), layout, encoding)) {
            stream.Fail("cannot encode TIFF");
        }
        std::vector<uint8_t> strip(encoding.rowsPerStrip * doc.RowBytes());
        for (auto s = static_cast<uint32_t>(strips * group / groups); s < strips * (group + 1) / groups; ++s) {
            const uint32_t top = s * encoding.rowsPerStrip;
            const size_t rows = std::min(encoding.rowsPerStrip, layout.Height() - top);
            const uint8_t* pixels = doc.Row(static_cast<int32_t>(top));
            if (TiffSamples::AsInFile(layout)) {
                std::memcpy(strip.data(), pixels, rows * doc.RowBytes());
            } else {
                TiffSamples::ConvertRows(Direction::ToFile, layout, pixels, strip.data(), rows);
            }
            stream.Capture();
            if (TIFFWriteEncodedStrip(tiff.get(), s, strip.data(), static_cast<tmsize_t>(rows * doc.RowBytes())) < 0) {
                stream.Fail("cannot encode TIFF");
            }
            compressed[s] = stream.Capture();
        }
    });
    return compressed;
}

// Uncompressed strips come straight from the document, when its samples are as in the file.
bool WritesRows(const DocumentLayout& layout, const TiffEncoding& encoding) {
    return encoding.compression == COMPRESSION_NONE && TiffSamples::AsInFile(layout);
}

void WriteStrips(TIFF* tiff, const TiffStream& stream, const Document& doc, const DocumentLayout& layout,
                 const TiffEncoding& encoding, std::vector<std::vector<uint8_t>>& compressed) {
    const auto writeRaw = [&](uint32_t strip, const void* data, size_t size) {
        // libtiff takes a non-const buffer but only reads it.
        if (TIFFWriteRawStrip(tiff, strip, const_cast<void*>(data), static_cast<tmsize_t>(size)) < 0) {
            stream.Fail("cannot encode TIFF");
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
            compressed[s] = {};
        }
    }
}

}  // namespace

FilePieces TiffWriter::Encode(const Document& doc, const WriteSettings& settings, Rows rows) {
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
    TiffStream::Handle tiff = stream.Open("w");
    if (!tiff || !WriteLayoutTags(tiff.get(), layout, encoding) || !WriteDescriptionTags(tiff.get(), doc)) {
        stream.Fail("cannot encode TIFF");
    }
    WriteStrips(tiff.get(), stream, doc, layout, encoding, compressed);
    if (!TIFFWriteDirectory(tiff.get())) {
        stream.Fail("cannot encode TIFF");
    }
    tiff.reset();
    return pieces;
}

std::span<const ImageFormat::Compression> TiffWriter::Compressions() { return kCompressions; }

void TiffWriter::RequireLayout(const DocumentLayout&) {}

FilePieces TiffWriter::Write(const Document& doc, const WriteSettings& settings) {
    if (!ImageMetadata::Rewrites(doc.origin, true))
        return Encode(doc, settings, Rows::Borrowed);
    return FilePieces(ImageMetadata::AddTo(Encode(doc, settings, Rows::Copied).Flatten(), doc.origin, true));
}

}  // namespace FilterHost
