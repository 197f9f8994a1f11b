#include "FilterHost/Display/MappedMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace FilterHost {

bool MappedMemory::Spans(const uint8_t* first, uint64_t bytes) {
    if (bytes == 0)
        return true;
    const auto start = reinterpret_cast<uintptr_t>(first);
    if (bytes - 1 > UINTPTR_MAX - start)
        return false;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // mincore answers for whole pages and fails with ENOMEM where one is not mapped; its
    // answer (which pages are resident) is not needed, so the pages go a buffer's worth at a time.
    std::array<unsigned char, 4096> resident;
    const uintptr_t last = start + uintptr_t(bytes - 1);
    for (uintptr_t at = start & ~(page - 1); at <= last;) {
        const uintptr_t pages = std::min<uintptr_t>((last - at) / page + 1, resident.size());
        if (mincore(reinterpret_cast<void*>(at), pages * page, resident.data()) != 0)
            return false;
        if (pages * page - 1 > UINTPTR_MAX - at)
            break;  // the last page of the address space
        at += pages * page;
    }
    return true;
}

}  // namespace FilterHost
