#include "FilterHost/Base/LargeBuffer.h"

#include <sys/mman.h>

namespace FilterHost {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
constexpr size_t kWorthIt = size_t{4} << 20;

}  // namespace

void LargeBuffer::Reserve(std::vector<uint8_t>& buffer, size_t bytes) {
    buffer.reserve(bytes);
    if (bytes < kWorthIt)
        return;
    const auto begin = reinterpret_cast<uintptr_t>(buffer.data());
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (begin + buffer.capacity()) & ~(kHugePage - 1);
    // Advice only: a kernel without huge pages leaves the buffer as it is.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace FilterHost
