#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace FilterHost {

// What an image file held besides its pixels, carried from the input to the output so that the
// output keeps what its format can hold: the colour profile, EXIF (upright, without thumbnail),
// XMP, IPTC, the comment, PNG text chunks, and how the input was compressed.
struct FileOrigin {
    std::vector<uint8_t> iccProfile;
    std::vector<uint8_t> exif;  // a TIFF-structured EXIF block, byte-order mark first
    std::string xmp;
    std::vector<uint8_t> iptc;  // IPTC-IIM datasets
    std::string comment;
    std::vector<std::pair<std::string, std::string>> texts;  // PNG text chunks: keyword, text
    std::optional<uint16_t> tiffCompression;                 // libtiff's COMPRESSION_* of a TIFF input
    std::optional<int> jpegQuality;                          // 1..100, estimated from a JPEG's tables
};

}  // namespace FilterHost
