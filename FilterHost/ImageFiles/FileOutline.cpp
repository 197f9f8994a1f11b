#include "FilterHost/ImageFiles/FileOutline.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace FilterHost {

FileOutline::FileOutline(const RegularFile& file, std::vector<Range> leftOut) : size_(size_t(file.Size())) {
    if (size_ == 0)
        return;
    // Fresh anonymous pages read as zeros and take memory only once written.
    void* room = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(room);
    try {
        ReadAllBut(file, std::move(leftOut));
    } catch (...) {
        munmap(data_, size_);
        throw;
    }
}

void FileOutline::ReadAllBut(const RegularFile& file, std::vector<Range> leftOut) {
    std::sort(leftOut.begin(), leftOut.end(), [](const Range& a, const Range& b) { return a.offset < b.offset; });
    uint64_t from = 0;
    const auto readUpTo = [&](uint64_t end) {
        end = std::min<uint64_t>(end, size_);
        if (end > from)
            file.ReadAt(from, {data_ + from, size_t(end - from)});
    };
    for (const Range& range : leftOut) {
        readUpTo(range.offset);
        // Saturated: a length from a corrupt file may reach past any end.
        const uint64_t end = range.length > UINT64_MAX - range.offset ? UINT64_MAX : range.offset + range.length;
        from = std::max(from, end);
    }
    readUpTo(size_);
}

FileOutline::~FileOutline() {
    if (data_)
        munmap(data_, size_);
}

}  // namespace FilterHost
