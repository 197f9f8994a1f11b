#pragma once

#include "OVHostSystem/Alert.h"
#include "Zindle/WindowsCall/WindowsCall.h"

#include <optional>
#include <string>

namespace Zindle {

// The plug-in's windows: the shared object beside this module that holds the toolkit and
// everything that shows a window. The module links no toolkit, so that a filter run loads none:
// the object is loaded (RTLD_NOW | RTLD_LOCAL) the first time a window is to be shown, and kept
// for the process, as the toolkit's libraries cannot be unloaded cleanly. An object that cannot
// be loaded is tried again at the next window.
class PluginWindows {
public:
    // The bubble dialog over host's set, run modally; true when it ended with OK. Throws when
    // the windows cannot be loaded, and what ended the dialog otherwise.
    static bool ShowDialog(OV::Host::PS::Host& host, OV::Host::PS::Parameters& set, const WindowsTextLayout& layout);
    // The framework's alert window: the answer of the alert's button; none when the windows
    // cannot be loaded or show none (no display).
    static std::optional<int> ShowAlert(const std::string& message, const std::string& caption,
                                        const OV::Host::System::AlertLayout& layout);

private:
    // The object's entry, loaded at the first call; throws when it cannot be loaded.
    static WindowsEntry Entry();
    // Runs call in the object with this module's current filter call; throws what ended it.
    static void Run(WindowsEntry entry, WindowsCall& call);
};

}  // namespace Zindle
