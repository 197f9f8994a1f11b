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

// PNG in memory: 8 and 16 bit gray, gray + alpha, RGB and RGBA. Palette and 1, 2 and 4-bit gray
// images read as 8-bit RGB or gray, a tRNS chunk as transparency. Read through libpng (Debian's
// libspng reads a 6000 × 4000 photo no faster). The profile (iCCP), EXIF (eXIf), XMP, the
// comment and the other text chunks go to the document's origin and back into the file written.
// Writing filters each row with the filter that suits it and deflates the image on every core
// into one zlib stream, at the settings' level (default 6).
// Errors are FileErrors that give the reason only; the caller adds the file's name.
class PngFile {
public:
    static bool HasSignature(std::span<const uint8_t> bytes);
    static Document Decode(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> Encode(const Document& doc, const WriteSettings& settings);
    // The file read whole and decoded, its metadata in the document's origin; the document
    // encoded with its metadata.
    static Document Read(const RegularFile& file);
    static FilePieces Write(const Document& doc, const WriteSettings& settings);
    // Throws FileError when a PNG file cannot hold a document of this layout.
    static void RequireLayout(const DocumentLayout& layout);
};

}  // namespace FilterHost
