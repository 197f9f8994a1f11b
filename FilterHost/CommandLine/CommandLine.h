#pragma once

#include "FilterHost/Batch/BatchOptions.h"
#include "FilterHost/ImageFiles/WriteSettings.h"
#include "FilterHost/Run/HostFaults.h"
#include "FilterHost/Services/HostOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace FilterHost {

// The parsed command line of filterhost:
//   filterhost [--plugins DIR]... [--state DIR] COMMAND ARGUMENTS... [OPTIONS]
// Options may stand anywhere after the program name, as `--name VALUE` or `--name=VALUE`
// (`-j N` and `-jN` are `--jobs N`). With `--out-dir`, apply and repeat take a plug-in and any number of
// inputs instead of one input and its output.
struct CommandLine {
    // What the line asks for: a command run, or a text printed (--help, --help-testing, --version).
    enum class Request { Run, Help, TestingHelp, Version };

    Request request = Request::Run;
    std::string command;  // list, about, apply or repeat; empty unless request is Run
    std::vector<std::string> arguments;
    std::vector<std::filesystem::path> pluginFolders;
    std::optional<std::filesystem::path> stateFolder;
    HostOptions options;
    HostFaults faults;
    WriteSettings output;  // --compression, --quality, --png-level
    BatchOptions batch;

    // Throws UsageError for an unknown command or option, a missing or malformed value, or a
    // wrong number of arguments.
    static CommandLine Parse(const std::vector<std::string>& words);
    // The commands and the options users need, grouped.
    static std::string Usage();
    // The text a request other than Run prints.
    static std::string Answer(Request request);
};

}  // namespace FilterHost
