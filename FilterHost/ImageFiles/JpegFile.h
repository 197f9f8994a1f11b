#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Documents/DocumentLayout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace FilterHost {

// JPEG in memory through libjpeg: 8-bit gray and RGB (CMYK JPEGs are refused). Any warning
// while decoding (premature end, corrupt data) counts as an error, so a damaged file never
// reads as a partly gray image. Written at quality 95 without chroma subsampling; the JFIF
// density carries the resolution in whole dots per inch.
// Errors are FileErrors that give the reason only; the caller adds the file's name.
class JpegFile {
public:
    static bool HasSignature(std::span<const uint8_t> bytes);
    static Document Decode(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> Encode(const Document& doc);
    // Throws FileError when a JPEG file cannot hold a document of this layout.
    static void RequireLayout(const DocumentLayout& layout);
};

}  // namespace FilterHost
