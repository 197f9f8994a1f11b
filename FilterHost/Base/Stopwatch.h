#pragma once

#include <chrono>

namespace FilterHost {

// Wall time since it was made, for the figures of `--stats`.
class Stopwatch {
public:
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace FilterHost
