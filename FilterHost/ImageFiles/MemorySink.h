#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FilterHost {

// Encoded image bytes collected in memory by the image libraries' write callbacks, which must
// not let an exception through: each call answers false when memory runs out.
class MemorySink {
public:
    // Copies length bytes into out at position, growing out as needed.
    static bool Store(std::vector<uint8_t>& out, uint64_t position, const void* data, size_t length) noexcept;
    // Copies length bytes to the end of out.
    static bool Append(std::vector<uint8_t>& out, const void* data, size_t length) noexcept;
};

}  // namespace FilterHost
