#include "FilterHost/Testing/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace FilterHost::Testing {

Environment Environment::Clean() {
    Environment environment;
    environment.Set("PATH", "/usr/bin:/bin");
    environment.Pass("FONTCONFIG_FILE");
    return environment;
}

Environment Environment::Inherited() {
    Environment environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Splits at the first '=', so A=b=c gives the name A and the value b=c; an entry without
        // one is skipped.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            environment.Set(text.substr(0, equals), text.substr(equals + 1));
    }
    return environment;
}

Environment& Environment::Set(const std::string& name, const std::string& value) {
    variables_[name] = value;
    return *this;
}

Environment& Environment::Unset(const std::string& name) {
    variables_.erase(name);
    return *this;
}

Environment& Environment::Pass(const std::string& name) {
    // A name this process lacks leaves an earlier Set of it in place; one set to empty text is
    // passed on as empty.
    if (const char* value = std::getenv(name.c_str()))
        Set(name, value);
    return *this;
}

Environment& Environment::PassSanitizerOptions() {
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        Pass(name);
    return *this;
}

std::vector<std::string> Environment::Entries() const {
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables_)
        entries.push_back(name + "=" + value);
    return entries;
}

namespace {

// A pipe whose ends close with the object.
struct Pipe {
    Pipe() {
        // Close-on-exec keeps the original ends out of the started program; the dup2 copies made
        // in Spawn do not inherit the flag and stay open there.
        if (pipe2(ends.data(), O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() { Close(ends[0]); }
    void CloseWrite() { Close(ends[1]); }
    static void Close(int& end) {
        if (end >= 0)
            close(end);
        // The -1 makes closing repeatable: the destructor runs after Run's CloseWrite and must not
        // close a descriptor number that has been reused since.
        end = -1;
    }
    std::array<int, 2> ends{-1, -1};
};

// The pointers aim into the strings' own buffers, so words must outlive the result unchanged. The
// null at the end is how argv and envp mark their length.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t Spawn(const ProgramRun& run, Pipe& out, Pipe& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads standard input gets end of file at once instead of waiting on the
    // test's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.ends[1], STDERR_FILENO);

    std::vector<std::string> words{run.program};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    std::vector<std::string> entries = run.environment.Entries();
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(entries);
    pid_t pid = -1;
    // The program is taken as a path, with no search through PATH. Failure comes back as the
    // return value, not in errno.
    const int failed = posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + run.program + ": " + std::strerror(failed));
    return pid;
}

using Clock = std::chrono::steady_clock;

// A signal to send to the program at a time.
struct Signal {
    int number;
    Clock::time_point at;
};

// Sends the signals that are due; returns the milliseconds until the next one (-1: none left).
int SendDue(pid_t pid, std::vector<Signal>& pending, bool& killed) {
    int wait = -1;
    for (auto signal = pending.begin(); signal != pending.end();) {
        // The cast drops fractions, so with 0.6 ms left the signal goes now rather than making
        // poll spin with a zero timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(signal->at - Clock::now());
        if (left.count() > 0) {
            wait = wait < 0 ? int(left.count()) : std::min(wait, int(left.count()));
            ++signal;
            continue;
        }
        kill(pid, signal->number);
        killed = killed || signal->number == SIGKILL;
        // erase returns the following element, so this branch does not advance the iterator
        // itself.
        signal = pending.erase(signal);
    }
    return wait;
}

// Reads both pipes until the program closes them, sending the pending signals when they are due
// and the interrupt on a text once standard error holds it.
void Collect(pid_t pid, Pipe& out, Pipe& err, std::vector<Signal> pending, const ProgramRun& run,
             ProgramResult& result) {
    std::array<pollfd, 2> ends{pollfd{out.ends[0], POLLIN, 0}, pollfd{err.ends[0], POLLIN, 0}};
    std::array<std::string*, 2> texts{&result.out, &result.err};
    // With no text to wait for, the search below is switched off; an empty string would match at
    // once.
    bool textSeen = run.interruptOnError.empty();
    int open = 2;
    while (open > 0) {
        // Searches everything gathered so far, so a text split over two reads is still found. The
        // signal is due immediately and SendDue sends it in the same round.
        if (!textSeen && result.err.find(run.interruptOnError) != std::string::npos) {
            textSeen = true;
            pending.push_back({run.interruptSignal, Clock::now()});
        }
        const int timeout = SendDue(pid, pending, result.killed);
        if (result.killed)
            break;  // whatever still holds the pipes (a child of the program) is not waited for
        if (poll(ends.data(), ends.size(), timeout) < 0 && errno != EINTR)
            break;
        for (size_t k = 0; k < ends.size(); ++k) {
            if (ends[k].fd < 0 || !(ends[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = read(ends[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[k]->append(buffer, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                // poll ignores entries with a negative descriptor; the Pipe still owns the real
                // one and closes it.
                ends[k].fd = -1;
                --open;
            }
        }
    }
}

int WaitFor(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    // Follows the shell's convention: SIGKILL is 9, so a killed program gives 137.
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

}  // namespace

ProgramResult Run(const ProgramRun& run) {
    Pipe out;
    Pipe err;
    // Taken before the spawn, so both delays include the time it takes to start the program.
    const Clock::time_point started = Clock::now();
    const pid_t pid = Spawn(run, out, err);
    // A pipe reports end of file only after its last write end closes. With these copies open,
    // Collect would keep polling until the kill.
    out.CloseWrite();
    err.CloseWrite();
    std::vector<Signal> pending{{SIGKILL, started + run.killAfter}};
    if (run.interruptAfter)
        pending.push_back({run.interruptSignal, started + *run.interruptAfter});
    ProgramResult result;
    Collect(pid, out, err, pending, run, result);
    result.status = WaitFor(pid);
    if (result.killed)
        result.err += "\n[killed after " + std::to_string(run.killAfter.count()) + " ms]\n";
    return result;
}

}  // namespace FilterHost::Testing
