#pragma once

namespace Zindle {

struct WindowsCall;

// How a call into the windows object ended, carried over its C entry, which no exception
// crosses: the windows object stores the exception that ended the call as the call's status
// and reason, and the module throws the like of it again, so that its entry reports it as it
// reports the module's own (a message, out of memory, a cancel, a result already written).
class WindowsOutcome {
public:
    // Inside a catch block: the exception being handled, as the call's status (and failure).
    static void Catch(WindowsCall& call) noexcept;
    // Throws the exception that the call's status stands for; nothing for a call that is done
    // or showed no window.
    static void Rethrow(const WindowsCall& call);
};

}  // namespace Zindle
