#include "FilterHost/Display/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace FilterHost {

namespace {

constexpr auto kStopWait = std::chrono::seconds(5);
constexpr auto kStopPoll = std::chrono::milliseconds(5);
// The accessibility bridge is left out unless the user chose otherwise: no assistive tool can
// reach a display nobody sees, and without it the toolkit does not look for (or fork) a session
// bus, whose copy-on-write pages the plug-in's first drawing would pay for.
constexpr const char* kNoBridge = "NO_AT_BRIDGE";

// Waits at most `limit` for the child to end and reaps it; false when it is still running.
bool AwaitEnd(pid_t pid, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A descriptor that polls readable once the process has ended (Linux 5.3).
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    for (;;) {
        if (waitpid(pid, nullptr, WNOHANG) != 0) {
            ended = true;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (process >= 0) {
            pollfd end{process, POLLIN, 0};
            poll(&end, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(kStopPoll);  // a kernel without process descriptors
        }
    }
    if (process >= 0)
        close(process);
    return ended;
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void RunServer(const char* path, char* const* arguments, int reportFd, pid_t host) {
    setpgid(0, 0);
    // The signal is sent only for a parent that dies after this call. A host that died between
    // fork and here shows as a changed parent id, and the child leaves.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != host)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    // The pipe was made close-on-exec; clearing the flag on this end alone lets the server inherit
    // it, while the read end closes at exec.
    fcntl(reportFd, F_SETFD, 0);
    execv(path, arguments);
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
    // the host.
    _exit(127);
}

}  // namespace

PrivateDisplay::PrivateDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}

PrivateDisplay::~PrivateDisplay() {
    Stop(pid_);
    unsetenv("DISPLAY");
    if (setNoBridge_)
        unsetenv(kNoBridge);
}

void PrivateDisplay::Terminate() { kill(pid_, SIGTERM); }

std::optional<std::filesystem::path> PrivateDisplay::FindServer() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // For "/usr/bin:/bin" start goes 0, 9, 14 and the loop ends past the size of 13. Empty entries
    // are skipped.
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / "Xvfb";
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> PrivateDisplay::AwaitNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    for (;;) {
        // The remaining time is worked out anew for each byte, so slow output or interrupted calls
        // cannot stretch the total wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char c;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file means that the server has closed its end, usually by exiting, so the wait
        // stops early.
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return number.empty() ? std::nullopt : std::optional(number);
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        number += c;
    }
}

void PrivateDisplay::Stop(pid_t pid) {
    kill(pid, SIGTERM);
    if (!AwaitEnd(pid, kStopWait)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::unique_ptr<PrivateDisplay> PrivateDisplay::StartIfNeeded(bool wanted, HostLog& log) {
    // Ready takes the process id out of this temporary Launch, whose destructor then finds nothing
    // to stop.
    return Launch(wanted, log).Ready();
}

PrivateDisplay::Launch::Launch(bool wanted, HostLog& log) : log_(log) {
    const char* display = std::getenv("DISPLAY");
    if (!wanted || (display && *display))
        return;
    const auto server = FindServer();
    if (!server) {
        log.Problem("no display and no Xvfb on PATH: the run has no display");
        return;
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        log.Problem("cannot start Xvfb: no pipe for its display number");
        return;
    }
    const std::string reportFd = std::to_string(report[1]);
    // Without OpenGL: loading it doubles the server's start, and the toolkit's start probes
    // every visual for it. A plug-in that draws with OpenGL runs on a display of the user's.
    std::vector<std::string> words{server->string(), "-displayfd", reportFd, "-nolisten", "tcp", "-extension", "GLX"};
    std::vector<char*> arguments;
    arguments.reserve(words.size() + 1);
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    const pid_t host = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        RunServer(words[0].c_str(), arguments.data(), report[1], host);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        log.Problem("cannot start Xvfb: fork failed");
        return;
    }
    pid_ = pid;
    reportFd_ = report[0];
}

PrivateDisplay::Launch::~Launch() {
    if (reportFd_ >= 0)
        close(reportFd_);
    if (pid_ > 0)
        Stop(pid_);
}

std::unique_ptr<PrivateDisplay> PrivateDisplay::Launch::Ready() {
    if (pid_ <= 0)
        return nullptr;
    const pid_t pid = std::exchange(pid_, -1);
    const auto number = AwaitNumber(reportFd_);
    close(std::exchange(reportFd_, -1));
    if (!number) {
        Stop(pid);
        log_.Problem("Xvfb did not report a display within " + std::to_string(kStartSeconds) +
                     " s: the run has no display");
        return nullptr;
    }
    std::unique_ptr<PrivateDisplay> started(new PrivateDisplay(pid, ":" + *number));
    setenv("DISPLAY", started->Name().c_str(), 1);
    started->setNoBridge_ = !std::getenv(kNoBridge);
    if (started->setNoBridge_)
        setenv(kNoBridge, "1", 1);
    log_.Call("started Xvfb on display " + started->Name() + " (process " + std::to_string(pid) + ")");
    return started;
}

}  // namespace FilterHost
