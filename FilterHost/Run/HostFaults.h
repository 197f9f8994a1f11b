#pragma once

#include "FilterHost/AdvanceState/AdvanceFault.h"

#include <cstdint>
#include <optional>

namespace FilterHost {

// Faults the host injects into a run, to drive a plug-in down its error paths: none in a
// user's run. The tests and `--fail-alloc-after`, `--fail-advance-after` and `--cancel-after`
// set them.
struct HostFaults {
    std::optional<int64_t> failAllocAfter;  // the N+1-th and later allocations fail
    std::optional<int64_t> cancelAfter;     // abortProc answers true from its N+1-th call
    std::optional<AdvanceFault> failAdvance;
};

}  // namespace FilterHost
