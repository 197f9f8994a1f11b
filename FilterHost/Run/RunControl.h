#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/CommandLine/ProgressBar.h"
#include "FilterHost/Run/HostLog.h"

#include <optional>

namespace FilterHost {

// The abort and progress callbacks. abortProc answers true once the user pressed Ctrl-C, or
// from its N+1-th call on with `--cancel-after N`; progress goes to the bar and the log.
class RunControl {
public:
    RunControl(std::optional<int64_t> cancelAfter, bool progressBar, HostLog& log);

    FilterBool Abort();
    void Progress(int32_t done, int32_t total);
    // Ends the progress line of a stage.
    void EndStage() { bar_.Finish(); }
    // True once abortProc answered true.
    bool Cancelled() const { return cancelled_; }

    static FilterBool AbortProc();
    static void ProgressProc(int32_t done, int32_t total);

    // Ctrl-C (SIGINT) sets the interrupt flag instead of ending the process; a second one
    // ends it as usual.
    static void InstallInterruptHandler();
    static bool Interrupted();

private:
    std::optional<int64_t> cancelAfter_;
    HostLog& log_;
    ProgressBar bar_;
    int64_t abortCalls_ = 0;
    bool cancelled_ = false;
};

}  // namespace FilterHost
