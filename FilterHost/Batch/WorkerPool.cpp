/*
 * Each worker repeats one loop: wait under mutex_, take a job from the front of a queue, run it
 * with the lock released; Enqueue pushes a job and wakes one waiter for it.
 */
#include "FilterHost/Batch/WorkerPool.h"

#include <algorithm>

namespace FilterHost {

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WorkerPool::Enqueue(std::function<void()> job, bool urgent) {
    {
        const std::lock_guard lock(mutex_);
        (urgent ? urgent_ : others_).push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !urgent_.empty() || !others_.empty(); });
            std::deque<std::function<void()>>& queue = urgent_.empty() ? others_ : urgent_;
            // Both queues can be empty after the wait only when closing_ is set, so a worker
            // leaves only once no queued job remains.
            if (queue.empty())
                return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        job();
    }
}

}  // namespace FilterHost
