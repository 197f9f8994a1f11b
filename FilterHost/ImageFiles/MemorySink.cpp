#include "FilterHost/ImageFiles/MemorySink.h"

#include <cstring>

namespace FilterHost {

bool MemorySink::Store(std::vector<uint8_t>& out, uint64_t position, const void* data, size_t length) noexcept {
    if (length == 0)
        return true;  // nothing to copy, and out may hold no storage yet
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Appending copies once; growing by resize would fill the new bytes with zeros first.
        if (position == out.size()) {
            out.insert(out.end(), bytes, bytes + length);
            return true;
        }
        if (position + length > out.size())
            out.resize(position + length);
        std::memcpy(out.data() + position, bytes, length);
        return true;
    } catch (...) {
        return false;
    }
}

bool MemorySink::Append(std::vector<uint8_t>& out, const void* data, size_t length) noexcept {
    return Store(out, out.size(), data, length);
}

}  // namespace FilterHost
