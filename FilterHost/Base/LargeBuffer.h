#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FilterHost {

// Room for a buffer of many megabytes, asked of the kernel in huge pages where it gives them (a
// 6000 × 4000 image then takes some 40 page faults to fill instead of 18 000, which cost more
// than the copying on a busy machine). Only fresh room is advised: call it on an empty vector.
class LargeBuffer {
public:
    static void Reserve(std::vector<uint8_t>& buffer, size_t bytes);
};

}  // namespace FilterHost
