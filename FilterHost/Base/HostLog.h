#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace FilterHost {

// Where the host writes what happens: a line per callback and suite call to the `--log`
// file (when one is open), and problems (requests it cannot serve, leaks, bad frees) to
// standard error as well.
class HostLog {
public:
    HostLog() = default;
    // Opens (truncates) the log file; throws FileError when it cannot.
    explicit HostLog(const std::filesystem::path& file);

    // True when call lines are kept: callers format them only then.
    bool Enabled() const { return file_ != nullptr; }
    void Call(const std::string& line);
    void Problem(const std::string& line);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace FilterHost
