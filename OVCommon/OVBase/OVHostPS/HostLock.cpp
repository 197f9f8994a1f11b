/*
 * Guards host calls with one mutex and keeps a separately locked list of buffers whose freeing had
 * to wait. ReleaseBuffer does not wait for the host mutex: it frees at once if it can get it, and
 * otherwise only appends to the list. Where both mutexes are held, the host's is taken first and
 * the queue's second. The result of Enter must go to the matching Leave, as it tells whether there
 * is anything to unlock.
 */
#include "OVHostPS/HostLock.h"

#include <algorithm>

namespace OV::Host::PS {

HostLock::HostLock() : mainThread_(std::this_thread::get_id()) {}

HostLock::~HostLock() {
    DrainQueue();
    pthread_mutex_destroy(&hostMutex_);
}

bool HostLock::Enter() {
    // Going on to the lock here would lock a mutex that this thread already owns through MainHold.
    if (mainHolds_ && IsMainThread())
        return false;
    pthread_mutex_lock(&hostMutex_);
    return true;
}

void HostLock::Leave(bool taken) {
    if (taken)
        pthread_mutex_unlock(&hostMutex_);
}

void HostLock::MainHold() {
    pthread_mutex_lock(&hostMutex_);
    mainHolds_ = true;
}

void HostLock::MainRelease() {
    if (!mainHolds_)
        return;
    // Cleared before the unlock, so a thread that gets the mutex next finds the flag false and
    // drains the queue in ReleaseBuffer.
    mainHolds_ = false;
    pthread_mutex_unlock(&hostMutex_);
}

bool HostLock::IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

bool HostLock::MainHolds() const { return mainHolds_; }

void HostLock::FreeNow(const FilterBufferProcs* procs, FilterBufferID id) {
    if (procs && procs->freeProc)
        procs->freeProc(id);
}

void HostLock::ReleaseBuffer(const FilterBufferProcs* procs, const DeferredFree& buffer) {
    if (mainHolds_ && IsMainThread()) {
        FreeNow(procs, buffer.id);
        DrainQueue();
        return;
    }
    if (pthread_mutex_trylock(&hostMutex_) == 0) {
        FreeNow(procs, buffer.id);
        if (!mainHolds_)
            DrainQueue();
        pthread_mutex_unlock(&hostMutex_);
        return;
    }
    DeferFree(procs, buffer);
}

void HostLock::DeferFree(const FilterBufferProcs* procs, const DeferredFree& buffer) {
    std::lock_guard lock(queueMutex_);
    deferredProcs_ = procs;
    deferredFrees_.push_back(buffer);
}

std::optional<HostLock::DeferredFree> HostLock::TakeRecycled(uint64_t want) {
    std::lock_guard lock(queueMutex_);
    auto best = deferredFrees_.end();
    for (auto it = deferredFrees_.begin(); it != deferredFrees_.end(); ++it) {
        // size / 2 < want is size < 2 * want without overflow.
        const bool fits = it->size >= want && it->size / 2 < want;
        // For want 100, sizes 100 to 199 fit: 199 / 2 is 99, but 200 / 2 is 100 and is refused. A
        // want of 0 fits nothing.
        if (fits && (best == deferredFrees_.end() || it->size < best->size))
            best = it;
    }
    if (best == deferredFrees_.end())
        return std::nullopt;
    // Copied before the erase, which invalidates best.
    const DeferredFree taken = *best;
    deferredFrees_.erase(best);
    return taken;
}

void HostLock::DrainQueue() {
    std::lock_guard lock(queueMutex_);
    for (const DeferredFree& buffer : deferredFrees_)
        FreeNow(deferredProcs_, buffer.id);
    deferredFrees_.clear();
}

size_t HostLock::QueuedCount() const {
    std::lock_guard lock(queueMutex_);
    return deferredFrees_.size();
}

}  // namespace OV::Host::PS
