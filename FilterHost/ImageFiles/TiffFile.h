#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Files/FilePieces.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/WriteSettings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace FilterHost {

// TIFF in memory or from a file through libtiff: 8 and 16-bit gray, RGB, CMYK (4 inks) and CIELAB, 32-bit
// float gray and RGB, each with or without one extra sample, which becomes the transparency
// plane. Strips and tiles, contiguous and separate planes are read; the input's compression is
// kept in the document's origin. Writing gives contiguous strips in the compression the settings
// or the origin name (LZW when neither does, or when the compression cannot hold the layout),
// with the horizontal predictor for LZW, Deflate, ZSTD and LZMA at 8 and 16 bits and the
// floating-point one at 32 bits; strips are compressed and large files read on every core.
// The origin's profile, XMP, IPTC and comment go to their tags. Only the first image of a file
// is read.
//
// CIELAB a and b are signed in the file (8 bit: -128..127; 16 bit: -32768..32767) and offset
// by half the range in the document (8 bit: +128; 16 bit: the 16-bit scaling of value + 32768).
// An associated (premultiplied) alpha sample is taken as it is, like an unassociated one: the
// colour samples are not divided; files are written with unassociated alpha.
//
// Errors are FileErrors that give the reason only; the caller adds the file's name.
class TiffFile {
public:
    static bool HasSignature(std::span<const uint8_t> bytes);
    static Document Decode(std::span<const uint8_t> bytes);
    // From the file, as libtiff asks for its parts: the pixels go straight into the document,
    // which also gets the file's metadata (profile, EXIF, XMP, IPTC).
    static Document Read(const RegularFile& file);
    // The file's pieces. Uncompressed strips whose samples are as in the document can be its own
    // rows, borrowed: then the document must outlive the pieces.
    enum class Rows { Borrowed, Copied };
    static FilePieces Encode(const Document& doc, const WriteSettings& settings, Rows rows);
    // The compression a `--compression` word names: none, lzw, deflate, packbits, zstd, lzma, jpeg.
    static std::optional<uint16_t> CompressionNamed(const std::string& word);
    static std::string CompressionNames();  // "none|lzw|..."
};

}  // namespace FilterHost
