#pragma once

// Runs a program from a test as a user would from a shell, without a shell: an argument list,
// an environment of the test's choosing, standard output and error captured, and optionally an
// interrupt (SIGINT, as Ctrl-C sends, or another signal) after a delay or once the program has
// printed a text on standard error. A program that outlives its time limit is
// killed, so a hang fails the test instead of stopping the suite.

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace FilterHost::Testing {

// The environment a program starts with.
class Environment {
public:
    // Only PATH=/usr/bin:/bin, and the font configuration the test suite draws with.
    static Environment Clean();
    // Everything this process has.
    static Environment Inherited();

    Environment& Set(const std::string& name, const std::string& value);
    Environment& Unset(const std::string& name);
    // Takes name over from this process when it has it.
    Environment& Pass(const std::string& name);
    // The sanitizers' settings, so that a sanitizer build's programs report as the tests do.
    Environment& PassSanitizerOptions();

    std::vector<std::string> Entries() const;

private:
    std::map<std::string, std::string> variables_;
};

struct ProgramResult {
    int status = -1;      // the exit status; 128 + the signal when a signal ended it
    bool killed = false;  // it ran out of its time limit
    std::string out;
    std::string err;
};

struct ProgramRun {
    std::string program;
    std::vector<std::string> arguments;
    Environment environment = Environment::Clean();
    std::optional<std::chrono::milliseconds> interruptAfter;
    // Instead of a delay: the interrupt goes once standard error holds this text.
    std::string interruptOnError;
    int interruptSignal = SIGINT;
    std::chrono::milliseconds killAfter = std::chrono::minutes(2);
};

// Starts the program, waits for it and returns what it printed. Throws std::runtime_error when
// it cannot be started.
ProgramResult Run(const ProgramRun& run);

}  // namespace FilterHost::Testing
