#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Base/ProgressBar.h"

#include <functional>
#include <optional>

namespace FilterHost {

// The abort and progress callbacks. abortProc answers true once the user pressed Ctrl-C (or the
// process got SIGTERM or SIGHUP) when signals cancel, or from its N+1-th call on with
// `--cancel-after N`; progress goes to the bar (or the front end's own display of it) and the log.
class RunControl {
public:
    RunControl(std::optional<int64_t> cancelAfter, bool signalCancels, bool progressBar, HostLog& log);

    FilterBool Abort();
    void Progress(int32_t done, int32_t total);
    // Progress goes to show instead of the bar: a front end with a progress display of its own.
    void ShowProgressIn(std::function<void(int32_t done, int32_t total)> show) { show_ = std::move(show); }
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
    std::function<void(int32_t, int32_t)> show_;
    int64_t abortCalls_ = 0;
    bool cancelled_ = false;
};

}  // namespace FilterHost
