#pragma once

#include <pthread.h>

namespace OV::Host::Param {

// Guards one preview against re-entry from a nested event loop on the same thread. A POSIX
// mutex, because its trylock answers "busy" to the thread that already holds it.
class RenderLock {
public:
    // Takes the lock, when it is free, for the life of the scope.
    class Scope {
    public:
        explicit Scope(RenderLock& lock) : lock_(lock), taken_(lock.TryTake()) {}
        ~Scope() {
            if (taken_)
                lock_.Release();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // False when anyone, the owner of the scope included, already held the lock.
        bool Taken() const { return taken_; }

    private:
        RenderLock& lock_;
        bool taken_;
    };

    RenderLock() = default;
    ~RenderLock();
    RenderLock(const RenderLock&) = delete;
    RenderLock& operator=(const RenderLock&) = delete;

private:
    // Takes the lock when it is free; false when anyone, the caller included, holds it.
    bool TryTake();
    void Release();

    pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

}  // namespace OV::Host::Param
