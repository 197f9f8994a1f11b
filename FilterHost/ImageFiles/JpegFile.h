#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/FilePieces.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/WriteSettings.h"

#include <cstdint>
#include <span>
#include <vector>

namespace FilterHost {

// JPEG in memory through libjpeg: 8-bit gray and RGB (CMYK JPEGs are refused). Any warning
// while decoding (premature end, corrupt data) counts as an error, so a damaged file never
// reads as a partly gray image. The quality the file was written at is estimated from its
// quantisation tables into the document's origin. Written without chroma subsampling at the
// quality of the settings, else of the origin, else 90; the JFIF density carries the
// resolution in whole dots per inch.
// Errors are FileErrors that give the reason only; the caller adds the file's name.
class JpegFile {
public:
    static bool HasSignature(std::span<const uint8_t> bytes);
    static Document Decode(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> Encode(const Document& doc, const WriteSettings& settings);
    // The file read whole and decoded, its metadata in the document's origin; the document
    // encoded with its metadata.
    static Document Read(const RegularFile& file);
    static FilePieces Write(const Document& doc, const WriteSettings& settings);
    // Throws FileError when a JPEG file cannot hold a document of this layout.
    static void RequireLayout(const DocumentLayout& layout);
};

}  // namespace FilterHost
