#pragma once

#include <cstddef>
#include <functional>

namespace FilterHost {

// Runs independent pieces of work of one file on every core. Nothing is shared between calls,
// so files can be read and written from several threads at once.
class ParallelWork {
public:
    // Calls work(i) once for every i below count, on up to Workers() threads (the calling
    // thread among them), and returns when all are done. The first exception thrown by a piece
    // is rethrown here once the others have ended; pieces not started by then are skipped.
    static void ForEach(size_t count, const std::function<void(size_t)>& work);

    // The cores of the machine, at least 1.
    static size_t Workers();
};

}  // namespace FilterHost
