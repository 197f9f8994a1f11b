#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FilterHost {

// Encoded image bytes collected in memory by the image libraries' write callbacks, which must
// not let an exception through: each call answers false when memory runs out.
class MemorySink {
public:
    // Copies length bytes to the end of out.
    static bool Append(std::vector<uint8_t>& out, const void* data, size_t length) noexcept;
};

}  // namespace FilterHost
