/*
 * Keeps the sum of bytes held, refuses requests past the limit or the injected fault, and passes
 * each change on to the run's statistics.
 */
#include "FilterHost/Services/AllocationBudget.h"

namespace FilterHost {

AllocationBudget::AllocationBudget(uint64_t limit, std::optional<int64_t> failAfter, RunStats& stats)
    : limit_(limit), failAfter_(failAfter), stats_(stats) {}

AllocationBudget::Answer AllocationBudget::Allocate(uint64_t bytes) {
    // Refused requests count too: with failAfter_ at 2, the first two calls reach the size check
    // and the third is the first to fail here.
    if (failAfter_ && ++allocations_ > *failAfter_)
        return Answer::Injected;
    if (bytes > Available())
        return Answer::TooLarge;
    inUse_ += bytes;
    stats_.ChangeHostBytes(int64_t(bytes));
    return Answer::Granted;
}

bool AllocationBudget::Grow(uint64_t from, uint64_t to) {
    // Shrinking always passes, even above the limit.
    if (to > from && to - from > Available())
        return false;
    inUse_ = inUse_ - from + to;
    stats_.ChangeHostBytes(int64_t(to) - int64_t(from));
    return true;
}

void AllocationBudget::Add(uint64_t bytes) {
    inUse_ += bytes;
    stats_.ChangeHostBytes(int64_t(bytes));
}

void AllocationBudget::Free(uint64_t bytes) {
    inUse_ -= bytes;
    stats_.ChangeHostBytes(-int64_t(bytes));
}

}  // namespace FilterHost
