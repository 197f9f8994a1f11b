#include "FilterHost/ImageFiles/MemorySink.h"

namespace FilterHost {

bool MemorySink::Append(std::vector<uint8_t>& out, const void* data, size_t length) noexcept {
    if (length == 0)
        return true;  // nothing to copy, and data may be null
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + length);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace FilterHost
