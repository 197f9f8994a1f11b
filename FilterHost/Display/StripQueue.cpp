/*
 * Hands out strip numbers through an atomic counter, so filling threads work on different strips,
 * and keeps finished flags under a mutex so the drawing thread can sleep until its next strip is
 * marked.
 */
#include "FilterHost/Display/StripQueue.h"

namespace FilterHost {

StripQueue::StripQueue(int32_t strips) : filled_(size_t(strips), 0) {}

int32_t StripQueue::Take() noexcept {
    const int32_t strip = next_.fetch_add(1, std::memory_order_relaxed);
    return strip < Strips() ? strip : -1;
}

void StripQueue::MarkFilled(int32_t strip) noexcept {
    {
        const std::lock_guard lock(mutex_);
        filled_[size_t(strip)] = 1;
    }
    changed_.notify_all();
}

bool StripQueue::Filled(int32_t strip) noexcept {
    const std::lock_guard lock(mutex_);
    return filled_[size_t(strip)] != 0;
}

void StripQueue::WaitFor(int32_t strip) noexcept {
    std::unique_lock lock(mutex_);
    // A strip already marked returns at once, and a wake-up meant for another strip goes back to
    // sleep.
    changed_.wait(lock, [&] { return filled_[size_t(strip)] != 0; });
}

}  // namespace FilterHost
