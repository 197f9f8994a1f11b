#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Batch/BatchPlan.h"
#include "FilterHost/CommandLine/CommandLine.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/State/SessionState.h"
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Suites/DescriptorServices.h"

#include <functional>
#include <string>
#include <vector>

namespace FilterHost {

// The filterhost command: list, about, apply and repeat. Exit status 0 done, 1 the plug-in
// ended with an error, 2 usage or file error, 3 cancelled, 4 the filter ran and its output is
// written, but the host's session or the recorded action is not, 5 a batch in which some inputs
// failed.
class FilterHostApp {
public:
    enum Status {
        kDone = 0,
        kPluginError = 1,
        kUsageOrFileError = 2,
        kCancelled = 3,
        kOutputOnly = 4,
        kSomeFailed = 5
    };

    // Runs the words that follow the program name; messages go to standard error.
    static int Run(const std::vector<std::string>& words);

    // The state a run leaves with the host once its output is in place: the session, the
    // registry's changes and, with recordFile, the recorded action. kDone, or kOutputOnly with a
    // message that starts with written.
    static int SaveState(const SessionStore& store, const SessionState& session, DescriptorServices& descriptors,
                         const std::optional<std::filesystem::path>& recordFile,
                         const std::optional<ActionDescriptor>& recorded, const std::string& identifier,
                         const std::string& written);
    // What a plug-in's failing result says: the stage and the error string or the code's meaning.
    static std::string FailureText(const std::string& plugin, int16_t stage, FilterResult result,
                                   const std::string& errorText);
    // Says each of a run's warnings as "FILE: PLUGIN: message" through say, which answers
    // whether it said the line now rather than earlier in the run, and counts those in stats.
    static void SayWarnings(const std::vector<std::string>& warnings, const std::string& file,
                            const std::string& plugin, const std::function<bool(const std::string&)>& say,
                            RunStats& stats);
    // The exit status for a run that signal interrupted.
    static int SignalStatus(int signal);

private:
    explicit FilterHostApp(CommandLine line) : line_(std::move(line)) {}

    int Dispatch();
    int List();
    int About();
    int Apply(bool fromMenu);
    // The input as the plug-in gets it: with the mask, the resolution and the mode asked for.
    Document ReadInput(const std::filesystem::path& path) const;
    // The host's options for this run: a batch counts files on its own bar and lets a signal
    // end it between files.
    HostOptions RunOptions() const;
    // After the run: the output, the session and the recorded action; the exit status.
    int WriteFiles(int status, const Document& output, const SessionStore& store, const SessionState& session,
                   DescriptorServices& descriptors, const std::string& identifier) const;
    static void RefuseDialogWithoutDisplay(const HostOptions& options);
    static void RefuseWindowsNobodySees(const HostOptions& options);
    void RefuseOneFileTwice(const std::vector<BatchFile>& batch) const;
    // The status for a plug-in's result, with its message.
    static int StatusOf(const std::string& plugin, int16_t stage, FilterResult result, const std::string& errorText);
    static int InterruptedStatus(int status);

    CommandLine line_;
};

}  // namespace FilterHost
