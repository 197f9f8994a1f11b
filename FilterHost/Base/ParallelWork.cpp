#include "FilterHost/Base/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace FilterHost {

namespace {

std::jthread StartThread(std::function<void()> task) { return std::jthread(std::move(task)); }

// The pieces of one ForEach, handed out in order to whichever thread asks next; piece 0 is kept
// for the caller.
class Pieces {
public:
    Pieces(size_t count, const std::function<void(size_t)>& work) : count_(count), work_(work) {}

    // The pieces nobody has taken, until none is left or one failed.
    void Drain() {
        for (size_t i = next_++; i < count_ && !failed_; i = next_++)
            Do(i);
    }

    void DrainFromFirst() {
        if (!failed_)
            Do(0);
        Drain();
    }

    void RethrowFirstError() const {
        if (firstError_)
            std::rethrow_exception(firstError_);
    }

private:
    void Do(size_t i) noexcept {
        try {
            work_(i);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(errorLock_);
            if (!firstError_)
                firstError_ = std::current_exception();
            failed_ = true;
        }
    }

    const size_t count_;
    const std::function<void(size_t)>& work_;
    std::atomic<size_t> next_{1};
    std::atomic<bool> failed_{false};
    std::mutex errorLock_;
    std::exception_ptr firstError_;
};

}  // namespace

size_t ParallelWork::Workers() { return std::max(1u, std::thread::hardware_concurrency()); }

void ParallelWork::ForEach(size_t count, const std::function<void(size_t)>& work) { ForEach(count, work, StartThread); }

void ParallelWork::ForEach(size_t count, const std::function<void(size_t)>& work, const ThreadStart& start) {
    if (count == 0)
        return;
    Pieces pieces(count, work);
    {
        std::vector<std::jthread> helpers;
        const size_t threads = std::min(Workers(), count);
        try {
            helpers.reserve(threads - 1);
            for (size_t t = 1; t < threads; ++t)
                helpers.push_back(start([&pieces] { pieces.Drain(); }));
        } catch (...) {  // no more threads to be had: those started and this one do the rest
        }
        pieces.DrainFromFirst();
    }  // the helpers are joined here, before their pieces go
    pieces.RethrowFirstError();
}

}  // namespace FilterHost
