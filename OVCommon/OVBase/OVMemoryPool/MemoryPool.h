#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace OV {

// Carves 32-byte aligned blocks out of reserved regions. Free regions are kept in address
// order so that a freed block merges with its neighbours. Every operation is serialised.
class MemoryPool {
public:
    static constexpr size_t kAlignment = 32;

    struct Region {
        uintptr_t start;
        size_t size;
    };

    // Hands the aligned part of [base, base + size) to the pool.
    void AddRegion(void* base, size_t size);
    // A block of at least size bytes from the smallest region that fits, or null.
    void* PoolAllocate(size_t size);
    // Returns a block handed out by PoolAllocate; null does nothing.
    void PoolFree(void* address);
    // Forgets every region and block.
    void PoolReset();

    bool HasUsedBlocks() const;
    std::vector<Region> FreeRegions() const;

private:
    void InsertFree(Region block);

    mutable std::mutex mutex_;
    std::vector<Region> free_;
    std::vector<Region> used_;
};

}  // namespace OV
