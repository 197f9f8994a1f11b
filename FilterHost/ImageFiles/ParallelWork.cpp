/*
 * Threads draw the next index from one shared atomic counter until it reaches count, so a thread
 * that gets short pieces simply takes more of them.
 */
#include "FilterHost/ImageFiles/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace FilterHost {

size_t ParallelWork::Workers() { return std::max(1u, std::thread::hardware_concurrency()); }

void ParallelWork::ForEach(size_t count, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorLock;
    const auto drain = [&] {
        for (size_t i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(errorLock);
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::jthread> helpers;
    const size_t threads = std::min(Workers(), count);
    // Starts at 1 because the calling thread drains too; a count of 0 or 1 starts no helper.
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(drain);
    drain();
    // Joins the helpers, so firstError can then be read without the lock.
    helpers.clear();
    if (firstError)
        std::rethrow_exception(firstError);
}

}  // namespace FilterHost
