#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Files/RegularFile.h"

#include <cstdint>
#include <span>

namespace FilterHost {

// TIFF files read through libtiff: 8 and 16-bit gray, RGB, CMYK (4 inks) and CIELAB, 32-bit float
// gray and RGB, each with or without one extra sample, which becomes the transparency plane.
// Strips and tiles, contiguous and separate planes are read; large files of contiguous strips on
// every core. The file's compression is kept in the document's origin. Only the first image of a
// file is read. An associated (premultiplied) alpha sample is taken as it is, like an
// unassociated one: the colour samples are not divided. CIELAB a and b: see TiffSamples.
//
// Errors are FileErrors that give the reason only; the caller adds the file's name.
class TiffReader {
public:
    static bool HasSignature(std::span<const uint8_t> bytes);
    // From the file, as libtiff asks for its parts: the pixels go straight into the document,
    // which also gets the file's metadata (profile, EXIF, XMP, IPTC).
    static Document Read(const RegularFile& file);
};

}  // namespace FilterHost
