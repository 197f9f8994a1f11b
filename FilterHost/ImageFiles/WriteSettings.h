#pragma once

#include <cstdint>
#include <optional>

namespace FilterHost {

// How an output file is encoded where the command line chooses; unset keeps what the input
// file had (or the default of the format).
struct WriteSettings {
    std::optional<uint16_t> tiffCompression;  // libtiff's COMPRESSION_*
    std::optional<int> quality;               // JPEG quality 1..100
    std::optional<int> pngLevel;              // zlib level 0..9
};

}  // namespace FilterHost
