#include "FilterHost/Run/PluginWarnings.h"

#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/CallbackGuard.h"
#include "FilterHost/Base/SafeMemory.h"

#include <utility>

namespace FilterHost {

void PluginWarnings::Warn(const char* message) {
    auto text = SafeMemory::ReadText(message, kLongest);
    if (!text) {
        log_.Problem("warningProc(" + CallbackGuard<PluginWarnings>::Describe(message) +
                     "): the message is not readable text; it is not shown");
        return;
    }
    log_.Call("warningProc(\"" + *text + "\")");
    messages_.push_back(std::move(*text));
}

std::vector<std::string> PluginWarnings::Take() { return std::exchange(messages_, {}); }

void PluginWarnings::WarningProc(const char* message) {
    PluginWarnings* warnings = ActiveInstance<PluginWarnings>::Current();
    if (!warnings)
        return;
    try {
        warnings->Warn(message);
    } catch (...) {
        // Nothing crosses into the plug-in: a warning that cannot be kept (out of memory) is lost.
    }
}

}  // namespace FilterHost
