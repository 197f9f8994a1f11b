#include "FilterHost/Run/RunControl.h"

#include "FilterHost/Base/ActiveInstance.h"

#include <csignal>
#include <string>

namespace FilterHost {

namespace {

using Active = ActiveInstance<RunControl>;

// A signal handler may portably write only a few kinds of object, and volatile sig_atomic_t is
// one.
volatile std::sig_atomic_t caught = 0;

void OnInterrupt(int signal) { caught = signal; }

}  // namespace

RunControl::RunControl(std::optional<int64_t> cancelAfter, bool signalCancels, bool progressBar, HostLog& log)
    : cancelAfter_(cancelAfter), signalCancels_(signalCancels), log_(log), bar_(progressBar) {}

FilterBool RunControl::Abort() {
    ++abortCalls_;
    // With a limit of 2, calls 1 and 2 pass and call 3 cancels; a limit of 0 cancels at the first.
    const bool injected = cancelAfter_ && abortCalls_ > *cancelAfter_;
    const bool answer = injected || (signalCancels_ && Interrupted());
    // Stays true once set, whatever later calls answer.
    cancelled_ = cancelled_ || answer;
    if (log_.Enabled())
        log_.Call("abortProc #" + std::to_string(abortCalls_) + " -> " + (answer ? "1" : "0"));
    return answer ? 1 : 0;
}

void RunControl::Progress(int32_t done, int32_t total) {
    if (log_.Enabled())
        log_.Call("progressProc(" + std::to_string(done) + ", " + std::to_string(total) + ")");
    if (show_)
        show_(done, total);
    else
        bar_.Show(done, total);
}

FilterBool RunControl::AbortProc() { return Active::Current() ? Active::Current()->Abort() : 0; }

void RunControl::ProgressProc(int32_t done, int32_t total) {
    if (Active::Current())
        Active::Current()->Progress(done, total);
}

void RunControl::InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = int(SA_RESETHAND);  // the flag's bit pattern; its macro is unsigned
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool RunControl::Interrupted() { return caught != 0; }

int RunControl::InterruptSignal() { return caught; }

}  // namespace FilterHost
