#pragma once

#include "FilterHost/Base/HostLog.h"

#include <cstddef>
#include <string>
#include <vector>

namespace FilterHost {

// The warning callback: what the plug-in tells the user without stopping the filter. Each
// message is read as text (cut at kLongest bytes), logged and kept, in the order the plug-in
// gave it, for the command to say once the run has ended; a message the host cannot read (no
// address, or memory that is not readable) is a problem on the log instead.
class PluginWarnings {
public:
    static constexpr size_t kLongest = 4096;

    explicit PluginWarnings(HostLog& log) : log_(log) {}

    void Warn(const char* message);
    // The warnings given since the last call.
    std::vector<std::string> Take();

    static void WarningProc(const char* message);

private:
    HostLog& log_;
    std::vector<std::string> messages_;
};

}  // namespace FilterHost
