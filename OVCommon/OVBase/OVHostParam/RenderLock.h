#pragma once

#include <pthread.h>

namespace OV::Host::Param {

// Guards one preview against re-entry from a nested event loop on the same thread. A POSIX
// mutex, because its trylock answers "busy" to the thread that already holds it.
class RenderLock {
public:
    RenderLock() = default;
    ~RenderLock();
    RenderLock(const RenderLock&) = delete;
    RenderLock& operator=(const RenderLock&) = delete;

    // Takes the lock when it is free; false when anyone, the caller included, holds it.
    bool TryTake();
    void Release();

private:
    pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

}  // namespace OV::Host::Param
