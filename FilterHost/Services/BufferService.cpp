#include "FilterHost/Services/BufferService.h"

#include "FilterHost/Base/ActiveInstance.h"

#include <algorithm>
#include <cstring>

namespace FilterHost {

namespace {

using Active = ActiveInstance<BufferService>;

constexpr size_t kAlignment = 64;

FilterResult AllocateProc(int32_t size, FilterBufferID* id) {
    return Active::Current() ? Active::Current()->Allocate(size, id) : FilterResult(FILTER_ERR_MEMORY);
}

void* LockProc(FilterBufferID id, FilterBool) { return Active::Current() ? Active::Current()->Lock(id) : nullptr; }

void UnlockProc(FilterBufferID id) {
    if (Active::Current())
        Active::Current()->Unlock(id);
}

void FreeProc(FilterBufferID id) {
    if (Active::Current())
        Active::Current()->Free(id);
}

int32_t SpaceProc() { return Active::Current() ? Active::Current()->Space() : 0; }

}  // namespace

BufferService::BufferService(AllocationBudget& budget, HostLog& log)
    : budget_(budget), log_(log), procs_{FILTER_BUFFER_PROCS_VERSION,
                                         FILTER_BUFFER_PROCS_COUNT,
                                         AllocateProc,
                                         LockProc,
                                         UnlockProc,
                                         FreeProc,
                                         SpaceProc} {}

std::string BufferService::Name(FilterBufferID id) {
    return "buffer #" + std::to_string(reinterpret_cast<uintptr_t>(id));
}

FilterResult BufferService::Allocate(int32_t size, FilterBufferID* id) {
    // The lines are made only when someone reads them: a plug-in may allocate per tile.
    const auto call = [size] { return "bufferProcs.allocate(" + std::to_string(size) + ")"; };
    if (!id) {
        log_.Problem(call() + ": no place for the id -> -50");
        return FILTER_ERR_PARAM;
    }
    *id = nullptr;
    if (size <= 0) {
        log_.Problem(call() + ": size must be positive -> -50");
        return FILTER_ERR_PARAM;
    }
    switch (budget_.Allocate(uint64_t(size))) {
    case AllocationBudget::Answer::Injected:
        log_.Call(call() + " -> -108 (injected)");
        return FILTER_ERR_MEMORY;
    case AllocationBudget::Answer::TooLarge:
        log_.Call(call() + " -> -108 (above the space left)");
        return FILTER_ERR_MEMORY;
    case AllocationBudget::Answer::Granted:
        break;
    }
    // aligned_alloc wants a multiple of the alignment: 100 bytes become (100 + 63) / 64 * 64 =
    // 128. The budget is charged the 100 asked for, and Free returns the same figure from
    // Buffer::size.
    const size_t rounded = (size_t(size) + kAlignment - 1) / kAlignment * kAlignment;
    std::unique_ptr<uint8_t, Release> bytes(static_cast<uint8_t*>(std::aligned_alloc(kAlignment, rounded)));
    if (!bytes) {
        // The charge was made before the memory was asked for, so it has to go back here or that
        // space would stay lost to later calls.
        budget_.Free(uint64_t(size));
        log_.Call(call() + " -> -108");
        return FILTER_ERR_MEMORY;
    }
    std::memset(bytes.get(), 0, rounded);
    const uintptr_t number = nextId_++;
    live_[number] = Buffer{std::move(bytes), size_t(size)};
    *id = reinterpret_cast<FilterBufferID>(number);
    if (log_.Enabled())
        log_.Call(call() + " -> 0 " + Name(*id));
    return FILTER_OK;
}

BufferService::Buffer* BufferService::Find(FilterBufferID id, const char* call) {
    auto found = live_.find(reinterpret_cast<uintptr_t>(id));
    if (found != live_.end())
        return &found->second;
    // Ids are handed out in order and never reused: one below the next that is not live was freed.
    const auto number = reinterpret_cast<uintptr_t>(id);
    // With nextId_ at 4, an id of 2 that is not in live_ was freed, while 0, 4 or 9 was never
    // handed out.
    const bool twice = number != 0 && number < nextId_;
    const std::string problem =
        std::string(call) + " of " + Name(id) + (twice ? ", which was already freed" : ", which was never allocated");
    log_.Call(problem);
    problems_.push_back(problem);
    return nullptr;
}

void* BufferService::Lock(FilterBufferID id) {
    Buffer* buffer = Find(id, "bufferProcs.lock");
    if (!buffer)
        return nullptr;
    // The count does not keep Free from releasing the buffer; it only marks a leak as locked in
    // the report.
    ++buffer->locks;
    if (log_.Enabled())
        log_.Call("bufferProcs.lock(" + Name(id) + ")");
    return buffer->bytes.get();
}

void BufferService::Unlock(FilterBufferID id) {
    Buffer* buffer = Find(id, "bufferProcs.unlock");
    if (!buffer)
        return;
    // A surplus unlock leaves the count at zero and is not reported.
    if (buffer->locks > 0)
        --buffer->locks;
    if (log_.Enabled())
        log_.Call("bufferProcs.unlock(" + Name(id) + ")");
}

void BufferService::Free(FilterBufferID id) {
    if (!Find(id, "bufferProcs.free"))
        return;
    const auto number = reinterpret_cast<uintptr_t>(id);
    // The size is read before the erase, which destroys the entry and with it the bytes.
    budget_.Free(live_[number].size);
    live_.erase(number);
    if (log_.Enabled())
        log_.Call("bufferProcs.free(" + Name(id) + ")");
}

int32_t BufferService::Space() const {
    // The answer is a signed 32-bit number, so a budget with 3 GiB left reports 2147483647.
    const int32_t space = int32_t(std::min<uint64_t>(budget_.Available(), uint64_t(INT32_MAX)));
    log_.Call("bufferProcs.space() -> " + std::to_string(space));
    return space;
}

std::vector<std::string> BufferService::TakeProblems() {
    std::vector<std::string> problems;
    problems.swap(problems_);
    // A leaked buffer is reported once but stays live, so the plug-in can still lock or free it
    // later.
    for (auto& [number, buffer] : live_) {
        if (buffer.reported)
            continue;
        buffer.reported = true;
        problems.push_back("leaked buffer #" + std::to_string(number) + " (" + std::to_string(buffer.size) + " bytes" +
                           (buffer.locks > 0 ? ", locked" : "") + ")");
    }
    return problems;
}

}  // namespace FilterHost
