/*
 * Checks the pool through the addresses and free regions it reports, without writing to the
 * blocks. The storage is a member array aligned to 32 bytes, so offsets into it predict exactly
 * where each block must start.
 */
#include "OVMemoryPool/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using OV::MemoryPool;

struct MemoryPoolTest : ::testing::Test {
    alignas(32) unsigned char storage[1024];
    MemoryPool pool;
};

TEST_F(MemoryPoolTest, AddRegionKeepsTheAlignedPart) {
    pool.AddRegion(storage + 5, 200);  // aligned start storage+32, end storage+205
    const auto regions = pool.FreeRegions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].start, reinterpret_cast<uintptr_t>(storage + 32));
    // From 32 to 205 there are 173 bytes, rounded down to 160.
    EXPECT_EQ(regions[0].size, 160u);
}

TEST_F(MemoryPoolTest, OneByteUsesThirtyTwoAndMergesBack) {
    pool.AddRegion(storage, 256);
    void* block = pool.PoolAllocate(1);
    ASSERT_EQ(block, storage);
    EXPECT_EQ(pool.FreeRegions().at(0).size, 224u);
    pool.PoolFree(block);
    const auto regions = pool.FreeRegions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].start, reinterpret_cast<uintptr_t>(storage));
    EXPECT_EQ(regions[0].size, 256u);
    EXPECT_FALSE(pool.HasUsedBlocks());
}

TEST_F(MemoryPoolTest, SmallestFittingRegionWinsAndFreedNeighboursMerge) {
    pool.AddRegion(storage, 256);
    pool.AddRegion(storage + 512, 64);
    // The 256-byte region would fit as well. The exact fit uses up the small region, which leaves
    // the free list, so the next requests come from storage.
    EXPECT_EQ(pool.PoolAllocate(40), storage + 512);  // 64 bytes: the small region fits exactly
    void* a = pool.PoolAllocate(32);
    void* b = pool.PoolAllocate(32);
    void* c = pool.PoolAllocate(32);
    EXPECT_EQ(a, storage);
    EXPECT_EQ(b, storage + 32);
    pool.PoolFree(a);
    pool.PoolFree(c);
    // Before this call the free regions are [0, 32) and [64, 256), because c has already joined
    // the rest from 96. Freeing [32, 64) closes the gap. The block at 512 is still in use and adds
    // no free region.
    pool.PoolFree(b);  // joins the block before and the region after
    ASSERT_EQ(pool.FreeRegions().size(), 1u);
    EXPECT_EQ(pool.FreeRegions()[0].size, 256u);
}

TEST_F(MemoryPoolTest, RequestsThatCannotBeServedGiveNull) {
    EXPECT_EQ(pool.PoolAllocate(16), nullptr);  // no region
    pool.AddRegion(storage, 64);
    EXPECT_EQ(pool.PoolAllocate(0), nullptr);
    // 65 rounds up to 96, more than the 64 bytes there are.
    EXPECT_EQ(pool.PoolAllocate(65), nullptr);
    EXPECT_EQ(pool.PoolAllocate(SIZE_MAX), nullptr);  // would wrap when rounded up
    pool.PoolFree(nullptr);
    pool.PoolReset();
    EXPECT_TRUE(pool.FreeRegions().empty());
}

}  // namespace
