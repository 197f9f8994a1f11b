#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace FilterHost {

// The strips of an image shared out among threads that fill them, in order, to one that
// draws them in order as each is filled.
class StripQueue {
public:
    explicit StripQueue(int32_t strips);

    int32_t Strips() const { return int32_t(filled_.size()); }
    // The next strip nobody has taken, or -1 when all are taken.
    int32_t Take() noexcept;
    void MarkFilled(int32_t strip) noexcept;
    bool Filled(int32_t strip) noexcept;
    // Waits for strip, once every strip is taken.
    void WaitFor(int32_t strip) noexcept;

private:
    std::atomic<int32_t> next_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> filled_;  // guarded by mutex_
};

}  // namespace FilterHost
