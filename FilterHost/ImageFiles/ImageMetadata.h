#pragma once

#include "FilterHost/Documents/FileOrigin.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace FilterHost {

// A photo's metadata through exiv2: read from JPEG and TIFF files, the EXIF block of any file
// made upright, and written into encoded JPEG and TIFF files. Errors are FileErrors that give
// the reason only; the caller adds the file's name.
class ImageMetadata {
public:
    // The profile, EXIF, XMP, IPTC and comment of a JPEG or TIFF file, into origin; metadata
    // exiv2 cannot read is left out.
    static void ReadFrom(std::span<const uint8_t> file, FileOrigin& origin);

    // The EXIF orientation of origin.exif (1..8; 1 when it gives none or a value out of range),
    // after which the block says 1, holds no thumbnail and none of the tags that describe a
    // file's layout, resolution, profile, XMP or IPTC, which the output writes anew. An EXIF
    // block that exiv2 cannot read is dropped.
    static int TakeOrientation(FileOrigin& origin);

    // The texts of the main directory of the origin's EXIF (artist, copyright, camera, ...) by
    // their TIFF tag numbers, which a TIFF encoder writes among its own tags.
    static std::vector<std::pair<uint16_t, std::string>> TextTags(const FileOrigin& origin);

    // Whether AddTo rewrites the file. A TIFF is rewritten only when the EXIF holds more than the
    // TextTags, which its encoder wrote with the profile, XMP and IPTC.
    static bool Rewrites(const FileOrigin& origin, bool tiff);
    // The encoded JPEG or TIFF file with the origin's metadata added, the file itself unless
    // Rewrites; a TIFF's profile, XMP and IPTC are then written again by exiv2 with the EXIF.
    static std::vector<uint8_t> AddTo(std::vector<uint8_t> file, const FileOrigin& origin, bool tiff);
};

}  // namespace FilterHost
