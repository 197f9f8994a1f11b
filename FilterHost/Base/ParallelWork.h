#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace FilterHost {

// The host's one way of running independent pieces of work on several cores: the files' strips,
// the scaled reads' bands, the display's strips. Nothing is shared between calls, so any number
// of threads may call it at once.
class ParallelWork {
public:
    // Starts a thread running task, or throws (std::system_error, as std::jthread does) when no
    // thread can be had.
    using ThreadStart = std::function<std::jthread(std::function<void()>)>;

    // Calls work(i) once for every i below count, on up to min(count, Workers()) threads, and
    // returns when all are done. The calling thread is one of them and does piece 0 first (so
    // work that must stay on the caller's thread can be that piece), then takes what is left
    // as the others do. A thread that cannot be started leaves its pieces to the threads that
    // run, the caller at least: the work is done even when no thread can be started. The first
    // exception thrown by a piece is rethrown here once every started thread has ended; pieces
    // not started by then are skipped.
    static void ForEach(size_t count, const std::function<void(size_t)>& work);
    // As above, with the threads besides the caller started by start.
    static void ForEach(size_t count, const std::function<void(size_t)>& work, const ThreadStart& start);

    // The cores of the machine, at least 1.
    static size_t Workers();
};

}  // namespace FilterHost
