#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/CommandLine/CommandLine.h"
#include "FilterHost/Descriptors/DescriptorServices.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/State/SessionState.h"
#include "FilterHost/State/SessionStore.h"

#include <string>
#include <vector>

namespace FilterHost {

// The filterhost command: list, about, apply and repeat. Exit status 0 done, 1 the plug-in
// ended with an error, 2 usage or file error, 3 cancelled, 4 the filter ran and its output is
// written, but the host's session or the recorded action is not.
class FilterHostApp {
public:
    enum Status { kDone = 0, kPluginError = 1, kUsageOrFileError = 2, kCancelled = 3, kOutputOnly = 4 };

    // Runs the words that follow the program name; messages go to standard error.
    static int Run(const std::vector<std::string>& words);

private:
    explicit FilterHostApp(CommandLine line) : line_(std::move(line)) {}

    int Dispatch();
    int List();
    int About();
    int Apply(bool fromMenu);
    // After the run: the output, the session and the recorded action; the exit status.
    int WriteFiles(int status, const Document& output, const SessionStore& store, const SessionState& session,
                   DescriptorServices& descriptors, const std::string& identifier) const;
    static void RefuseDialogWithoutDisplay(const HostOptions& options);
    static void RefuseWindowsNobodySees(const HostOptions& options);
    void RefuseOneFileTwice() const;
    // The status for a plug-in's result, with its message.
    static int StatusOf(const std::string& plugin, int16_t stage, FilterResult result, const std::string& errorText);
    static int InterruptedStatus(int status);
    static int SignalStatus(int signal);

    CommandLine line_;
};

}  // namespace FilterHost
