#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Descriptors/ActionDescriptor.h"
#include "FilterHost/State/SessionState.h"
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Suites/DescriptorServices.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace FilterHost {

// How a run of filterhost ends, for one file and for a batch alike: its exit status, what it
// says of the plug-in's failure and warnings, and the host's state it saves once the output
// is in place.
class RunReport {
public:
    // Exit status 0 done, 1 the plug-in ended with an error, 2 usage or file error, 3 cancelled,
    // 4 the filter ran and its output is written, but the host's session or the recorded action
    // is not, 5 a batch in which some inputs failed.
    enum Status {
        kDone = 0,
        kPluginError = 1,
        kUsageOrFileError = 2,
        kCancelled = 3,
        kOutputOnly = 4,
        kSomeFailed = 5
    };

    // Runs write; false, with its message said, when it throws FileError.
    static bool Attempt(const std::function<void()>& write);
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
};

}  // namespace FilterHost
