/*
 * Hands out blocks from regions that the caller supplies, with all bookkeeping in two lists, free_
 * and used_, outside the memory itself. PoolAllocate cuts a block from the front of a free region
 * and notes it in used_; PoolFree looks it up there by address and gives it back through
 * InsertFree. The public methods take the mutex before they touch the lists.
 */
#include "OVMemoryPool/MemoryPool.h"

#include <algorithm>
#include <cassert>

namespace OV {

namespace {

// Adding 31 and clearing the low five bits gives the next multiple of 32: 33 becomes 64, and 64
// stays 64.
uintptr_t RoundUp(uintptr_t value) {
    return (value + MemoryPool::kAlignment - 1) & ~uintptr_t(MemoryPool::kAlignment - 1);
}

uintptr_t RoundDown(uintptr_t value) { return value & ~uintptr_t(MemoryPool::kAlignment - 1); }

}  // namespace

void MemoryPool::AddRegion(void* base, size_t size) {
    const auto begin = reinterpret_cast<uintptr_t>(base);
    const uintptr_t start = RoundUp(begin);
    if (begin + size <= start)
        return;  // too small to hold one aligned block
    std::lock_guard lock(mutex_);
    // With begin 0x1010 and size 100, start is 0x1020 and 84 bytes remain, of which 64 are kept.
    free_.push_back({start, size_t(RoundDown(begin + size - start))});
}

void* MemoryPool::PoolAllocate(size_t size) {
    // Larger sizes would wrap to a small number in RoundUp.
    if (size == 0 || size > SIZE_MAX - kAlignment)
        return nullptr;
    const size_t need = RoundUp(size);
    std::lock_guard lock(mutex_);
    auto best = free_.end();
    // The strict comparison keeps the earlier region when two have the same size.
    for (auto it = free_.begin(); it != free_.end(); ++it)
        if (it->size >= need && (best == free_.end() || it->size < best->size))
            best = it;
    if (best == free_.end())
        return nullptr;
    const uintptr_t block = best->start;
    best->start += need;
    best->size -= need;
    if (best->size == 0)
        free_.erase(best);
    used_.push_back({block, need});
    return reinterpret_cast<void*>(block);
}

void MemoryPool::PoolFree(void* address) {
    if (!address)
        return;
    std::lock_guard lock(mutex_);
    const auto start = reinterpret_cast<uintptr_t>(address);
    const auto used = std::find_if(used_.begin(), used_.end(), [start](const Region& r) { return r.start == start; });
    assert(used != used_.end() && "free");
    // With assertions disabled, an unknown or already freed address leaves both lists unchanged.
    if (used == used_.end())
        return;
    InsertFree(*used);
    used_.erase(used);
}

// The caller must hold the mutex, which is not recursive.
void MemoryPool::InsertFree(Region block) {
    auto next = std::find_if(free_.begin(), free_.end(), [&](const Region& r) { return r.start >= block.start; });
    next = free_.insert(next, block);
    if (next != free_.begin()) {
        auto previous = next - 1;
        if (previous->start + previous->size == next->start) {
            previous->size += next->size;
            // erase returns the element after the removed one, so one step back is the merged
            // region. The check below can then join it to its right neighbour too.
            next = free_.erase(next) - 1;
        }
    }
    auto following = next + 1;
    if (following != free_.end() && next->start + next->size == following->start) {
        next->size += following->size;
        free_.erase(following);
    }
}

void MemoryPool::PoolReset() {
    std::lock_guard lock(mutex_);
    free_.clear();
    used_.clear();
}

bool MemoryPool::HasUsedBlocks() const {
    std::lock_guard lock(mutex_);
    return !used_.empty();
}

std::vector<MemoryPool::Region> MemoryPool::FreeRegions() const {
    std::lock_guard lock(mutex_);
    return free_;
}

}  // namespace OV
