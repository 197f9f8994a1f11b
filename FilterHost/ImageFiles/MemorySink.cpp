#include "FilterHost/ImageFiles/MemorySink.h"

#include <cstring>

namespace FilterHost {

bool MemorySink::Store(std::vector<uint8_t>& out, uint64_t position, const void* data, size_t length) noexcept {
    if (length == 0)
        return true;  // nothing to copy, and out may hold no storage yet
    try {
        if (position + length > out.size())
            out.resize(position + length);
        std::memcpy(out.data() + position, data, length);
        return true;
    } catch (...) {
        return false;
    }
}

bool MemorySink::Append(std::vector<uint8_t>& out, const void* data, size_t length) noexcept {
    return Store(out, out.size(), data, length);
}

}  // namespace FilterHost
