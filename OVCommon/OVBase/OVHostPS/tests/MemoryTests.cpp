#include "OVHostPS/Testing/FakeHost.h"

#include "OVHostPS/Memory/BufferHolder.h"
#include "OVHostPS/Memory/HandleMemory.h"
#include "OVHostPS/Pixels/ImageBuffer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

struct BufferHolderTest : ::testing::Test, AttachedHost {};

TEST_F(BufferHolderTest, HostIsAskedForSlackAndTheAddressIsAligned) {
    BufferHolder holder(&services.bufferProcs, host.hostLock, &host.memoryPool);
    holder.Allocate(100);
    // 100 + 63 is 163, rounded down to a multiple of 32 gives 160. The surplus leaves room to move
    // the address up to a 32-byte boundary, while Size still reports the 100 bytes asked for.
    EXPECT_EQ(services.allocationSizes, std::vector<int32_t>{160});
    EXPECT_TRUE(holder.IsHostBuffer());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(holder.Address()) % 32, 0u);
    EXPECT_EQ(holder.Size(), 100u);
    holder.Release();
    EXPECT_EQ(services.freed.size(), 1u);
    EXPECT_EQ(holder.Address(), nullptr);
}

// Queues the release of a host buffer of each size, in order, as a release from another thread
// while the main thread holds the host does; the addresses in queue order.
std::vector<void*> QueueReleases(AttachedHost& attached, std::initializer_list<uint64_t> sizes) {
    std::vector<std::unique_ptr<BufferHolder>> holders;
    std::vector<void*> addresses;
    for (const uint64_t size : sizes) {
        holders.push_back(std::make_unique<BufferHolder>(&attached.services.bufferProcs, attached.host.hostLock,
                                                         &attached.host.memoryPool));
        holders.back()->Allocate(size);
        addresses.push_back(holders.back()->Address());
    }
    for (const auto& holder : holders)
        std::thread([&] { holder->Release(); }).join();
    return addresses;
}

// A queued buffer of 4096 bytes serves a request from its own size down to just over half of it.
TEST_F(BufferHolderTest, QueuedBufferIsReusedOnlyWhenLessThanTwiceTheRequest) {
    struct Case {
        uint64_t request;
        bool reused;
    };
    for (const Case c : {Case{2048, false}, Case{2049, true}, Case{4096, true}, Case{4097, false}}) {
        host.hostLock.MainHold();
        const std::vector<void*> queued = QueueReleases(*this, {4096});
        const size_t asked = services.allocationSizes.size();
        BufferHolder next(&services.bufferProcs, host.hostLock, &host.memoryPool);
        next.Allocate(c.request);
        EXPECT_EQ(next.Address() == queued[0], c.reused) << c.request;
        EXPECT_EQ(services.allocationSizes.size(), asked + (c.reused ? 0 : 1)) << c.request;
        EXPECT_EQ(host.hostLock.QueuedCount(), c.reused ? 0u : 1u) << c.request;
        host.hostLock.MainRelease();
        next.Release();
        host.hostLock.DrainQueue();
    }
}

TEST_F(BufferHolderTest, TheSmallestFittingQueuedBufferIsReusedTheFirstOfEqualOnes) {
    host.hostLock.MainHold();
    const std::vector<void*> queued = QueueReleases(*this, {5000, 4096, 4096});
    BufferHolder reused(&services.bufferProcs, host.hostLock, &host.memoryPool);
    reused.Allocate(3000);
    EXPECT_EQ(reused.Address(), queued[1]);
    EXPECT_EQ(host.hostLock.QueuedCount(), 2u);
    host.hostLock.MainRelease();
}

TEST_F(BufferHolderTest, ReleaseWhileTheSameThreadHoldsTheHostIsQueued) {
    BufferHolder first(&services.bufferProcs, host.hostLock, nullptr);
    BufferHolder second(&services.bufferProcs, host.hostLock, nullptr);
    first.Allocate(64);
    second.Allocate(64);
    {
        HostLock::Scope held(&host.hostLock);
        first.Release();
    }
    EXPECT_TRUE(services.freed.empty());
    EXPECT_EQ(host.hostLock.QueuedCount(), 1u);
    second.Release();  // the host is free again: both go back
    EXPECT_EQ(services.freed.size(), 2u);
}

TEST_F(BufferHolderTest, BuffersStillQueuedAtTeardownAreFreed) {
    {
        // Declared before the holder and so destroyed after it. It is the lock's destruction that
        // frees what is still queued, as the check after the block shows.
        HostLock lock;
        BufferHolder holder(&services.bufferProcs, lock, nullptr);
        holder.Allocate(64);
        lock.MainHold();
        std::thread([&] { holder.Release(); }).join();
        lock.MainRelease();
        // Ending the hold does not empty the queue by itself.
        EXPECT_TRUE(services.freed.empty());
    }
    EXPECT_EQ(services.freed.size(), 1u);
}

TEST_F(BufferHolderTest, ImpossibleSizesRaiseBadAllocWithoutAskingTheHost) {
    BufferHolder holder(&services.bufferProcs, host.hostLock, &host.memoryPool);
    // The first size plus 63 is exactly 2^31, one more than a signed 32-bit request can hold. The
    // next two would look like 0 and 100 if cut to 32 bits, and the last wraps round to 62 when 63
    // is added.
    for (uint64_t size : {uint64_t(INT32_MAX) - 62, uint64_t(1) << 32, (uint64_t(1) << 32) + 100, UINT64_MAX}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(holder.Allocate(size), std::bad_alloc);
    }
    EXPECT_TRUE(services.allocationSizes.empty());
    services.failAllocations = 1;  // the largest size that can be asked reaches the host
    // Here the sum is INT32_MAX itself, which rounds down to 2147483616 and is sent. The fake
    // refuses it, so no 2 GB are really taken.
    EXPECT_THROW(holder.Allocate(uint64_t(INT32_MAX) - 63), std::bad_alloc);
    EXPECT_EQ(services.allocationSizes, std::vector<int32_t>{INT32_MAX & ~31});
}

TEST_F(BufferHolderTest, HostFailureRaisesBadAllocAndNoServicesToo) {
    BufferHolder holder(&services.bufferProcs, host.hostLock, &host.memoryPool);
    services.failAllocations = 1;
    EXPECT_THROW(holder.Allocate(10), std::bad_alloc);
    EXPECT_EQ(holder.Address(), nullptr);
    EXPECT_TRUE(host.hostLock.Enter());  // the lock was left on the way out
    host.hostLock.Leave(true);
    BufferHolder withoutProcs(nullptr, host.hostLock, nullptr);
    EXPECT_THROW(withoutProcs.Allocate(10), std::bad_alloc);
}

TEST_F(BufferHolderTest, NewHandlerIsCalledBeforeGivingUp) {
    static int calls = 0;
    calls = 0;
    // A new-handler is a plain function pointer, so the lambda can capture nothing and the counter
    // has to be static.
    const std::new_handler previous = std::set_new_handler([] { ++calls; });
    // Each refusal calls the handler once and is followed by another attempt, so the third request
    // succeeds.
    services.failAllocations = 2;
    BufferHolder holder(&services.bufferProcs, host.hostLock, &host.memoryPool);
    holder.Allocate(10);
    // The handler belongs to the whole process, so it is put back before anything else can
    // allocate through it.
    std::set_new_handler(previous);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(holder.Address(), nullptr);
}

TEST_F(BufferHolderTest, PoolIsUsedFirstWhenItHasRoom) {
    // Aligned to 32 so that the first block starts exactly at the region, and static because the
    // fixture's host, whose pool refers to it, outlives the test body.
    alignas(32) static unsigned char region[256];
    host.memoryPool.AddRegion(region, sizeof region);
    BufferHolder holder(&services.bufferProcs, host.hostLock, &host.memoryPool);
    holder.Allocate(1);
    EXPECT_EQ(holder.Address(), region);
    EXPECT_FALSE(holder.IsHostBuffer());
    EXPECT_TRUE(services.allocationSizes.empty());
    holder.Release();
    EXPECT_FALSE(host.memoryPool.HasUsedBlocks());
}

TEST_F(BufferHolderTest, BufferSizeArithmeticIsChecked) {
    ImageBuffer buffer(host.Call());
    // 40000 x 30000 RGB is 3.6 GB: above what a 32-bit request can carry.
    EXPECT_THROW(buffer.AllocatePrivate(host.Call(), {0, 0, 30000, 40000}, FILTER_MODE_RGB, -1, false), std::bad_alloc);
    // One row of 1e9 RGB96 pixels overflows the row-byte field itself.
    EXPECT_THROW(buffer.AllocatePrivate(host.Call(), {0, 0, 1, 1000000000}, FILTER_MODE_RGB96, -1, false),
                 std::bad_alloc);
    // Planar: a plane of 2^31 bytes.
    EXPECT_THROW(buffer.AllocatePrivate(host.Call(), {0, 0, 32768, 65536}, FILTER_MODE_GRAY, 1, true), std::bad_alloc);
    EXPECT_TRUE(services.allocationSizes.empty());
    // The dispatcher reports it as out of memory.
    host.start = [&] { buffer.AllocatePrivate(host.Call(), {0, 0, 30000, 40000}, FILTER_MODE_RGB, -1, false); };
    host.Dispatch(FILTER_SELECTOR_START);
    EXPECT_EQ(result, FILTER_ERR_MEMORY);
}

// ---- Handles ----

struct HandleCase {
    const char* name;
    // Applied to a copy of the complete table, so one case does not affect the next.
    std::function<void(FilterHandleProcs&)> change;
    bool usable;
};

TEST(HandleMemory, TableUsableRule) {
    FakeServices services;
    const HandleCase cases[] = {
        {"complete", [](FilterHandleProcs&) {}, true},
        {"version 0", [](FilterHandleProcs& p) { p.version = 0; }, false},
        {"five entries", [](FilterHandleProcs& p) { p.numProcs = 5; }, false},
        {"no new", [](FilterHandleProcs& p) { p.newProc = nullptr; }, false},
        {"no set size", [](FilterHandleProcs& p) { p.setSizeProc = nullptr; }, false},
        {"no lock", [](FilterHandleProcs& p) { p.lockProc = nullptr; }, true},
    };
    EXPECT_FALSE(HandleProcsUsable(nullptr));
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilterHandleProcs procs = services.handleProcs;
        c.change(procs);
        EXPECT_EQ(HandleProcsUsable(&procs), c.usable);
        FilterHandle handle = NewHandleOf(&procs, 3);
        ASSERT_NE(handle, nullptr);
        // The magic in the block shows who allocated it. An unusable table must not be used for
        // some operations and skipped for others, because a handle has to be resized and freed by
        // the side that made it.
        const uint32_t expectedMagic = c.usable ? FILTER_HANDLE_MAGIC_HOST : FILTER_HANDLE_MAGIC_CLASSIC;
        EXPECT_EQ(reinterpret_cast<FilterHandleBlock*>(handle)->magic, expectedMagic);
        EXPECT_EQ(GetHandleSizeOf(&procs, handle), 3);
        // This holds for the table without a lock entry too: the data pointer is returned all the
        // same.
        EXPECT_EQ(LockHandleOf(&procs, handle, true), *handle);
        DisposeHandleOf(&procs, handle);
    }
}

TEST(HandleMemory, ClassicFallbackServesEveryOperation) {
    FilterHandle handle = NewHandleOf(nullptr, 1);
    ASSERT_NE(handle, nullptr);
    char* data = LockHandleOf(nullptr, handle, true);
    ASSERT_NE(data, nullptr);
    *data = 1;
    // Growing the block may move it, so the byte written before is read back through the handle
    // and not through data.
    EXPECT_EQ(SetHandleSizeOf(nullptr, handle, 64), FILTER_OK);
    EXPECT_EQ(GetHandleSizeOf(nullptr, handle), 64);
    EXPECT_EQ(**handle, 1);
    UnlockHandleOf(nullptr, handle);
    // The one lock taken above is matched by one unlock, which brings the count back to 0.
    EXPECT_EQ(reinterpret_cast<FilterHandleBlock*>(handle)->locks, 0u);
    DisposeHandleOf(nullptr, handle);
}

}  // namespace
