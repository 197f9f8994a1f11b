#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Base/ProgressBar.h"

#include <optional>

namespace FilterHost {

// The abort and progress callbacks. abortProc answers true once the user pressed Ctrl-C (or the
// process got SIGTERM or SIGHUP) when signals cancel, or from its N+1-th call on with
// `--cancel-after N`; progress goes to the bar and the log.
class RunControl {
public:
    RunControl(std::optional<int64_t> cancelAfter, bool signalCancels, bool progressBar, HostLog& log);

    FilterBool Abort();
    void Progress(int32_t done, int32_t total);
    // Ends the progress line of a stage.
    void EndStage() { bar_.Finish(); }
    // True once abortProc answered true.
    bool Cancelled() const { return cancelled_; }

    static FilterBool AbortProc();
    static void ProgressProc(int32_t done, int32_t total);

    // Ctrl-C (SIGINT), SIGTERM and SIGHUP set the interrupt flag instead of ending the
    // process, so that the run is cancelled and its temporary files removed; a second signal
    // of the same kind ends it as usual.
    static void InstallInterruptHandler();
    static bool Interrupted();
    // The last of those signals that came, or 0.
    static int InterruptSignal();

private:
    std::optional<int64_t> cancelAfter_;
    bool signalCancels_;
    HostLog& log_;
    ProgressBar bar_;
    int64_t abortCalls_ = 0;
    bool cancelled_ = false;
};

}  // namespace FilterHost
