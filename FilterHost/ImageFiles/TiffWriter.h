#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/FilePieces.h"
#include "FilterHost/ImageFiles/ImageFormat.h"
#include "FilterHost/ImageFiles/WriteSettings.h"

#include <span>

namespace FilterHost {

// TIFF files written through libtiff, for every layout a document has (as TiffReader reads
// them): contiguous strips in the compression the settings or the origin name (LZW when neither
// does, or when the compression cannot hold the layout), with the horizontal predictor for LZW,
// Deflate, ZSTD and LZMA at 8 and 16 bits and the floating-point one at 32 bits; the strips are
// compressed on every core. The origin's profile, XMP, IPTC and comment go to their tags, its
// EXIF through exiv2; alpha is written unassociated. CIELAB a and b: see TiffSamples.
//
// Errors are FileErrors that give the reason only; the caller adds the file's name.
class TiffWriter {
public:
    // The file's pieces, metadata included. They may borrow the document's rows (see Encode),
    // so the document must outlive them.
    static FilePieces Write(const Document& doc, const WriteSettings& settings);
    // The file's pieces without the EXIF that exiv2 adds. Uncompressed strips whose samples are
    // as in the document can be its own rows, borrowed: then the document must outlive the pieces.
    enum class Rows { Borrowed, Copied };
    static FilePieces Encode(const Document& doc, const WriteSettings& settings, Rows rows);
    // Throws nothing: TIFF holds every layout.
    static void RequireLayout(const DocumentLayout& layout);
    // The compressions a `--compression` word names: none, lzw, deflate, packbits, zstd, lzma, jpeg.
    static std::span<const ImageFormat::Compression> Compressions();
};

}  // namespace FilterHost
