#pragma once

#include "FilterHost/Base/RunStats.h"

#include <cstdint>
#include <optional>

namespace FilterHost {

// The memory the host gives the plug-in as buffers and handles: a limit on the bytes held at
// once, and the `--fail-alloc-after N` fault (the N+1-th and later allocations fail).
class AllocationBudget {
public:
    AllocationBudget(uint64_t limit, std::optional<int64_t> failAfter, RunStats& stats);

    enum class Answer { Granted, Injected, TooLarge };
    // A new buffer or handle of bytes: counts as an allocation for the fault.
    Answer Allocate(uint64_t bytes);
    // A block that grows from one size to another (no allocation count).
    bool Grow(uint64_t from, uint64_t to);
    // Memory the host itself places with the plug-in (restored handles): never refused.
    void Add(uint64_t bytes);
    void Free(uint64_t bytes);

    uint64_t Available() const { return inUse_ >= limit_ ? 0 : limit_ - inUse_; }

private:
    uint64_t limit_;
    std::optional<int64_t> failAfter_;
    RunStats& stats_;
    uint64_t inUse_ = 0;
    int64_t allocations_ = 0;
};

}  // namespace FilterHost
