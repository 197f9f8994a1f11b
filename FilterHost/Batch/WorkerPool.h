#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace FilterHost {

// A fixed number of threads that run submitted tasks in the order they came, urgent tasks
// before the others. The destructor runs what is queued and joins the threads.
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The task's result, or the exception it threw, arrives through the future.
    template <class Result>
    std::future<Result> Submit(std::function<Result()> task, bool urgent) {
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
        std::future<Result> result = packaged->get_future();
        Enqueue([packaged] { (*packaged)(); }, urgent);
        return result;
    }

private:
    void Enqueue(std::function<void()> job, bool urgent);
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> urgent_;
    std::deque<std::function<void()>> others_;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace FilterHost
