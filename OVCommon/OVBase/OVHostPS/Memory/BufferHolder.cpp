/*
 * Fills a holder from the first source that can serve the size and remembers in isHostBuffer_
 * which way the storage must go back. Release reads that flag to choose between the host lock and
 * the pool. A released host buffer may land in the lock's queue, from which a later Allocate by
 * any holder on the same lock can take it.
 */
#include "OVHostPS/Memory/BufferHolder.h"

#include "OVHostPS/HostLock.h"
#include "OVMemoryPool/MemoryPool.h"

#include <new>
#include <utility>

namespace OV::Host::PS {

namespace {

constexpr uintptr_t kAlignment = 32;
// The host is asked for (size + 63) rounded down to 32 bytes as a signed 32-bit count.
constexpr uint64_t kLargestRequest = uint64_t(INT32_MAX) - 63;

void* AlignUp(void* address) {
    const auto value = reinterpret_cast<uintptr_t>(address);
    return reinterpret_cast<void*>((value + kAlignment - 1) & ~(kAlignment - 1));
}

}  // namespace

BufferHolder::BufferHolder(const FilterBufferProcs* procs, HostLock& lock, MemoryPool* pool)
    : procs_(procs), lock_(lock), pool_(pool) {}

BufferHolder::~BufferHolder() { Release(); }

void BufferHolder::Bind(const FilterBufferProcs* procs) { procs_ = procs; }

void BufferHolder::Allocate(uint64_t size) {
    if (!procs_)
        throw std::bad_alloc();
    // The old storage goes first, so a failure from here on leaves the holder empty; the throw
    // above, for missing services, leaves it untouched.
    Release();
    if (size == 0)
        return;
    if (size > kLargestRequest)
        throw std::bad_alloc();
    if (pool_) {
        address_ = pool_->PoolAllocate(size);
        if (address_) {
            size_ = size;
            return;
        }
    }
    if (!TakeRecycled(size))
        AllocateFromHost(size);
}

bool BufferHolder::TakeRecycled(uint64_t size) {
    const auto recycled = lock_.TakeRecycled(size);
    if (!recycled)
        return false;
    id_ = recycled->id;
    // The buffer was locked when the host first gave it and is queued with that address, so
    // lockProc is not called again. The size kept below is the buffer's own, which may exceed the
    // one asked for.
    address_ = AlignUp(recycled->address);
    size_ = recycled->size;
    isHostBuffer_ = true;
    return true;
}

void BufferHolder::AllocateFromHost(uint64_t size) {
    // For size 100, 163 rounds down to 160. Aligning the address then costs at most 31 bytes,
    // which leaves 129, enough for the 100.
    const auto request = int32_t((size + 63) & ~uint64_t(kAlignment - 1));
    HostLock::Scope hostLock(&lock_);
    for (;;) {
        FilterBufferID id = nullptr;
        if (procs_->allocateProc && procs_->allocateProc(request, &id) == FILTER_OK) {
            void* address = procs_->lockProc ? procs_->lockProc(id, true) : nullptr;
            if (address) {
                id_ = id;
                address_ = AlignUp(address);
                size_ = size;
                isHostBuffer_ = true;
                return;
            }
            // A buffer that cannot be locked is of no use: give it back before trying again.
            if (procs_->freeProc)
                procs_->freeProc(id);
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        // The handler may free memory, throw or end the program; if it returns, the request is
        // tried again.
        handler();
    }
}

void BufferHolder::Release() {
    if (isHostBuffer_) {
        lock_.ReleaseBuffer(procs_, {id_, address_, size_});
        id_ = nullptr;
        isHostBuffer_ = false;
    } else if (address_ && pool_) {
        pool_->PoolFree(address_);
    }
    address_ = nullptr;
    size_ = 0;
}

void BufferHolder::SwapStorage(BufferHolder& other) {
    std::swap(id_, other.id_);
    std::swap(address_, other.address_);
    std::swap(size_, other.size_);
    // Must travel with the address, since Release picks the way back by it.
    std::swap(isHostBuffer_, other.isHostBuffer_);
}

}  // namespace OV::Host::PS
