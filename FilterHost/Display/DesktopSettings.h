#pragma once

namespace FilterHost {

// Where the windows a plug-in shows keep their settings (a file chooser's folder and size): the
// desktop's settings service when the session bus that reaches it exists, else memory, so that
// a run without a session (a server, a container) does not print a warning for every change.
class DesktopSettings {
public:
    // Chooses memory when no session bus can be reached and the user has chosen no backend;
    // called before any window is shown.
    static void KeepInMemoryWithoutSessionBus();
    // A session bus address is given, or the user's bus socket exists.
    static bool SessionBusReachable();
};

}  // namespace FilterHost
