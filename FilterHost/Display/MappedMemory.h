#pragma once

#include <cstdint>

namespace FilterHost {

// Whether memory that a plug-in points at is there, asked of the kernel's page tables
// (mincore) without touching it: cheap enough to check every row of a pixel map before it is
// read. It sees mapped pages only; a page mapped without read access counts as there.
class MappedMemory {
public:
    // Every page from first to first + bytes - 1 is mapped; false also for a range that wraps
    // around the address space.
    static bool Spans(const uint8_t* first, uint64_t bytes);
};

}  // namespace FilterHost
