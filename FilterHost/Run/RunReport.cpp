#include "FilterHost/Run/RunReport.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/TerminalMessage.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Run/ResultCodes.h"

#include <csignal>

namespace FilterHost {

bool RunReport::Attempt(const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const FileError& error) {
        TerminalMessage::Say(error.what());
        return false;
    }
}

int RunReport::SaveState(const SessionStore& store, const SessionState& session, DescriptorServices& descriptors,
                         const std::optional<std::filesystem::path>& recordFile,
                         const std::optional<ActionDescriptor>& recorded, const std::string& identifier,
                         const std::string& written) {
    const bool sessionSaved = Attempt([&] { store.Save(session); });
    const bool saved = Attempt([&] { descriptors.CommitRegistry(); }) && sessionSaved;
    const bool kept =
        !recordFile || Attempt([&] { DescriptorServices::WriteRecorded(*recordFile, identifier, recorded); });
    if (saved && kept)
        return kDone;
    const std::string missing = !saved && !kept ? "the session and the recorded action are"
                                : saved         ? "the recorded action is"
                                                : "the session is";
    TerminalMessage::Say(written + ", but " + missing + " not");
    return kOutputOnly;
}

std::string RunReport::FailureText(const std::string& plugin, int16_t stage, FilterResult result,
                                   const std::string& errorText) {
    if (result == FILTER_ERR_CANCEL)
        return plugin + ": cancelled in the " + PluginHost::StageName(stage) + " stage";
    const std::string text =
        result == FILTER_ERR_STRING && !errorText.empty() ? errorText : ResultCodes::Meaning(result);
    return plugin + " failed in the " + PluginHost::StageName(stage) + " stage: " + text + " (result " +
           std::to_string(result) + ")";
}

void RunReport::SayWarnings(const std::vector<std::string>& warnings, const std::string& file,
                            const std::string& plugin, const std::function<bool(const std::string&)>& say,
                            RunStats& stats) {
    const std::string origin = file + ": " + plugin + ": ";
    for (const std::string& warning : warnings)
        if (say(origin + warning))
            stats.CountWarning();
}

// Ctrl-C is the user's cancel; another signal gives 128 + its number, as a shell reports a
// program that the signal ended.
int RunReport::SignalStatus(int signal) { return signal == SIGINT ? kCancelled : 128 + signal; }

}  // namespace FilterHost
