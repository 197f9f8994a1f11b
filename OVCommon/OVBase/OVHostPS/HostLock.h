#pragma once

#include "FilterAPI/FilterServices.h"

#include <pthread.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace OV::Host::PS {

// Serialises calls into the host. The thread that creates the lock is the main thread; it
// may hold the host for the whole life of a dialog (MainHold), during which its own calls
// pass without locking. Host buffers released while the host is busy wait in a queue until
// the next drain, or are handed out again by TakeRecycled.
class HostLock {
public:
    struct DeferredFree {
        FilterBufferID id;
        void* address;
        uint64_t size;
    };

    // Enter on construction and Leave on destruction; a null lock does nothing.
    class Scope {
    public:
        explicit Scope(HostLock* lock) : lock_(lock), taken_(lock && lock->Enter()) {}
        ~Scope() {
            if (lock_)
                lock_->Leave(taken_);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        HostLock* lock_;
        bool taken_;
    };

    HostLock();
    // Frees the buffers still queued, so none outlives the call.
    ~HostLock();
    HostLock(const HostLock&) = delete;
    HostLock& operator=(const HostLock&) = delete;

    // False (nothing taken) when the main thread already holds the host; else takes it.
    bool Enter();
    void Leave(bool taken);
    void MainHold();
    void MainRelease();

    bool IsMainThread() const;
    bool MainHolds() const;

    // Frees a host buffer now when the host can be taken, else queues it.
    void ReleaseBuffer(const FilterBufferProcs* procs, const DeferredFree& buffer);
    void DeferFree(const FilterBufferProcs* procs, const DeferredFree& buffer);
    // The smallest queued buffer with want <= size < 2 * want (the first of equal ones).
    std::optional<DeferredFree> TakeRecycled(uint64_t want);
    // Frees every queued buffer, in queue order.
    void DrainQueue();

    size_t QueuedCount() const;

private:
    static void FreeNow(const FilterBufferProcs* procs, FilterBufferID id);

    // A POSIX mutex: its trylock answers "busy" even to the thread that holds it, which the
    // release path relies on when a buffer is released inside a held Scope.
    pthread_mutex_t hostMutex_ = PTHREAD_MUTEX_INITIALIZER;
    mutable std::mutex queueMutex_;
    const std::thread::id mainThread_;
    std::vector<DeferredFree> deferredFrees_;
    const FilterBufferProcs* deferredProcs_ = nullptr;
    std::atomic<bool> mainHolds_{false};
};

}  // namespace OV::Host::PS
