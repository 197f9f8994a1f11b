#pragma once

#include "FilterAPI/FilterServices.h"

#include <cstdint>

namespace OV {
class MemoryPool;
}

namespace OV::Host::PS {

class HostLock;

// Owns one block of storage: from the memory pool when it has room, else a host buffer
// (a queued one when a released buffer of a fitting size waits, else a new one). The usable
// address is 32-byte aligned.
class BufferHolder {
public:
    BufferHolder(const FilterBufferProcs* procs, HostLock& lock, MemoryPool* pool);
    ~BufferHolder();
    // An empty holder bound to the same services, lock and pool as holder.
    static BufferHolder BoundLike(const BufferHolder& holder) { return {holder.procs_, holder.lock_, holder.pool_}; }
    BufferHolder(const BufferHolder&) = delete;
    BufferHolder& operator=(const BufferHolder&) = delete;

    // The buffer services for the next allocation (they arrive with the filter record).
    void Bind(const FilterBufferProcs* procs);
    // Replaces the storage by size bytes; size 0 leaves it empty. Raises std::bad_alloc when
    // there are no buffer services, the size cannot be asked of the host, or memory is short.
    void Allocate(uint64_t size);
    void Release();
    // Exchanges the storage with a holder bound to the same services, lock and pool.
    void SwapStorage(BufferHolder& other);

    void* Address() const { return address_; }
    uint64_t Size() const { return size_; }
    bool IsHostBuffer() const { return isHostBuffer_; }

private:
    bool TakeRecycled(uint64_t size);
    void AllocateFromHost(uint64_t size);

    const FilterBufferProcs* procs_;
    FilterBufferID id_ = nullptr;
    void* address_ = nullptr;
    uint64_t size_ = 0;
    HostLock& lock_;
    MemoryPool* pool_;
    bool isHostBuffer_ = false;
};

}  // namespace OV::Host::PS
