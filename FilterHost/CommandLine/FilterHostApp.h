#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Batch/BatchPlan.h"
#include "FilterHost/CommandLine/CommandLine.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Run/RunReport.h"
#include "FilterHost/State/SessionState.h"
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Suites/DescriptorServices.h"

#include <string>
#include <vector>

namespace FilterHost {

// The filterhost command: list, about, apply and repeat, with the exit statuses of RunReport.
class FilterHostApp {
public:
    using enum RunReport::Status;

    // Runs the words that follow the program name; messages go to standard error.
    static int Run(const std::vector<std::string>& words);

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
