#include "FilterHost/Services/HandleService.h"

#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Services/ClassicHandle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace FilterHost {

namespace {

using Active = ActiveInstance<HandleService>;

FilterHandle NewProc(int32_t size) { return Active::Current() ? Active::Current()->New(size) : nullptr; }

void DisposeProc(FilterHandle handle) {
    if (Active::Current())
        Active::Current()->Dispose(handle);
}

int32_t GetSizeProc(FilterHandle handle) { return Active::Current() ? Active::Current()->GetSize(handle) : 0; }

FilterResult SetSizeProc(FilterHandle handle, int32_t size) {
    return Active::Current() ? Active::Current()->SetSize(handle, size) : FilterResult(FILTER_ERR_MEMORY);
}

char* LockProc(FilterHandle handle, FilterBool) {
    return Active::Current() ? Active::Current()->Lock(handle) : nullptr;
}

void UnlockProc(FilterHandle handle) {
    if (Active::Current())
        Active::Current()->Unlock(handle);
}

}  // namespace

HandleService::HandleService(AllocationBudget& budget, HostLog& log)
    : budget_(budget),
      log_(log),
      procs_{FILTER_HANDLE_PROCS_VERSION,
             FILTER_HANDLE_PROCS_COUNT,
             NewProc,
             DisposeProc,
             GetSizeProc,
             SetSizeProc,
             LockProc,
             UnlockProc} {}

HandleService::~HandleService() {
    // Destroy erases the entry, so the loop starts from begin() again each time; a range loop
    // would be left with a dead iterator. The budget must outlive this object, as each Destroy
    // returns bytes to it.
    while (!live_.empty())
        Destroy(live_.begin()->first);
}

std::string HandleService::Name(FilterHandle handle) {
    std::ostringstream text;
    text << "handle " << static_cast<const void*>(handle);
    return text.str();
}

FilterHandle HandleService::Create(size_t size) {
    auto* block = static_cast<FilterHandleBlock*>(std::calloc(1, sizeof(FilterHandleBlock)));
    if (!block)
        return nullptr;
    // Never a null master pointer: an empty handle still locks to an address.
    block->data = static_cast<char*>(std::calloc(std::max<size_t>(size, 1), 1));
    if (!block->data) {
        std::free(block);
        return nullptr;
    }
    block->size = size;
    block->magic = FILTER_HANDLE_MAGIC_HOST;
    FilterHandle handle = &block->data;
    live_[handle] = false;
    // calloc may hand out the address of a handle freed earlier. Without this erase, Contents
    // would take the new handle for a disposed one and return nothing.
    disposed_.erase(handle);
    return handle;
}

// The handle must be live: its block is read and freed here with no further check.
void HandleService::Destroy(FilterHandle handle) {
    live_.erase(handle);
    held_.erase(handle);
    disposed_.insert(handle);
    FilterHandleBlock* block = BlockOf(handle);
    // The size has to be read from the block before the block is freed.
    budget_.Free(block->size);
    std::free(block->data);
    std::free(block);
}

FilterHandle HandleService::New(int32_t size) {
    const std::string call = "handleProcs.new(" + std::to_string(size) + ")";
    if (size < 0) {
        log_.Problem(call + ": negative size -> null");
        return nullptr;
    }
    // A size of 0 is an allocation of no bytes, but it still counts towards the injected fault.
    if (budget_.Allocate(uint64_t(size)) != AllocationBudget::Answer::Granted) {
        log_.Call(call + " -> null (no memory given)");
        return nullptr;
    }
    FilterHandle handle = Create(size_t(size));
    if (!handle) {
        budget_.Free(uint64_t(size));
        log_.Call(call + " -> null");
        return nullptr;
    }
    log_.Call(call + " -> " + Name(handle));
    return handle;
}

HandleService::Kind HandleService::KindOf(FilterHandle handle, const char* call) {
    if (Owns(handle))
        return Kind::Host;
    // disposed_ is asked first because ClassicHandle::Is reads at the address, and the memory of a
    // freed block may by now hold anything.
    if (!disposed_.count(handle) && ClassicHandle::Is(handle))
        return Kind::Classic;
    const std::string problem =
        std::string(call) + " of " + Name(handle) +
        (disposed_.count(handle) ? ", which was already disposed" : ", which the host never made");
    log_.Call(problem);
    problems_.push_back(problem);
    return Kind::Unknown;
}

void HandleService::Dispose(FilterHandle handle) {
    const std::string call = "handleProcs.dispose(" + Name(handle) + ")";
    if (!handle) {
        log_.Call(call);
        return;
    }
    // An unknown handle needs nothing more in the switch, since KindOf has already logged and
    // recorded it.
    switch (KindOf(handle, "handleProcs.dispose")) {
    case Kind::Host:
        Destroy(handle);
        log_.Call(call);
        break;
    case Kind::Classic:
        problems_.push_back(call + ": a classic handle, left to the classic memory manager");
        log_.Call(problems_.back());
        break;
    case Kind::Unknown:
        break;
    }
}

int32_t HandleService::GetSize(FilterHandle handle) {
    uint64_t size = 0;
    switch (KindOf(handle, "handleProcs.getSize")) {
    case Kind::Host:
        size = BlockOf(handle)->size;
        break;
    case Kind::Classic:
        size = ClassicHandle::Size(handle).value_or(0);
        break;
    case Kind::Unknown:
        break;
    }
    // An unknown handle answers 0, and a size past INT32_MAX is cut to that value.
    const auto answer = int32_t(std::min<uint64_t>(size, uint64_t(INT32_MAX)));
    log_.Call("handleProcs.getSize(" + Name(handle) + ") -> " + std::to_string(answer));
    return answer;
}

FilterResult HandleService::SetSize(FilterHandle handle, int32_t size) {
    const std::string call = "handleProcs.setSize(" + Name(handle) + ", " + std::to_string(size) + ")";
    const Kind kind = KindOf(handle, "handleProcs.setSize");
    if (kind == Kind::Unknown)
        return FILTER_ERR_PARAM;
    if (kind == Kind::Classic || size < 0) {
        problems_.push_back(call + (size < 0 ? ": negative size" : ": a classic handle cannot be resized here") +
                            " -> -50");
        log_.Call(problems_.back());
        return FILTER_ERR_PARAM;
    }
    FilterHandleBlock* block = BlockOf(handle);
    // The charge moves before the memory does, so a growth over the limit leaves the block as it
    // was. Growing from 100 to 300 bytes needs 200 available; shrinking needs none.
    if (!budget_.Grow(block->size, uint64_t(size))) {
        log_.Call(call + " -> -108");
        return FILTER_ERR_MEMORY;
    }
    // realloc to zero bytes may free the block and return null, which would look like a failure,
    // so at least one byte is kept.
    auto* data = static_cast<char*>(std::realloc(block->data, std::max<size_t>(size_t(size), 1)));
    if (!data) {
        // A failed realloc leaves the old block valid, so the charge goes back to its size: after
        // a failed growth from 100 to 300, this call takes the 200 off again.
        budget_.Grow(uint64_t(size), block->size);
        log_.Call(call + " -> -108");
        return FILTER_ERR_MEMORY;
    }
    // realloc leaves added bytes undefined. From 100 to 300, the 200 bytes from offset 100 are
    // cleared, to match the zeroed start that Create gives.
    if (uint64_t(size) > block->size)
        std::memset(data + block->size, 0, size_t(uint64_t(size) - block->size));
    block->data = data;
    block->size = uint64_t(size);
    log_.Call(call + " -> 0");
    return FILTER_OK;
}

char* HandleService::Lock(FilterHandle handle) {
    char* address = nullptr;
    switch (KindOf(handle, "handleProcs.lock")) {
    case Kind::Host:
        // The count does not pin the bytes: SetSize ignores it and its realloc may move them, so
        // the address holds only until the handle is resized or disposed of.
        ++BlockOf(handle)->locks;
        address = *handle;
        break;
    case Kind::Classic:
        address = *handle;
        break;
    case Kind::Unknown:
        break;
    }
    log_.Call("handleProcs.lock(" + Name(handle) + ")");
    return address;
}

void HandleService::Unlock(FilterHandle handle) {
    // KindOf comes first so that BlockOf reads only blocks made here; a surplus unlock leaves the
    // count at zero.
    if (KindOf(handle, "handleProcs.unlock") == Kind::Host && BlockOf(handle)->locks > 0)
        --BlockOf(handle)->locks;
    log_.Call("handleProcs.unlock(" + Name(handle) + ")");
}

FilterHandle HandleService::Make(const std::vector<uint8_t>& bytes) {
    FilterHandle handle = Create(bytes.size());
    if (!handle)
        throw std::bad_alloc();
    // Charged after Create has succeeded, so the throw above leaves the budget untouched. Add can
    // take the total past the limit, after which Available answers 0.
    budget_.Add(bytes.size());
    if (!bytes.empty())
        std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

std::optional<std::vector<uint8_t>> HandleService::Contents(FilterHandle handle) const {
    // A disposed address must not reach ClassicHandle, which would read freed memory.
    if (disposed_.count(handle))
        return std::nullopt;
    if (!Owns(handle))
        return ClassicHandle::Contents(handle);
    const FilterHandleBlock* block = BlockOf(handle);
    return std::vector<uint8_t>(block->data, block->data + block->size);
}

std::vector<std::string> HandleService::TakeProblems(const std::vector<FilterHandle>& kept) {
    std::vector<std::string> problems;
    problems.swap(problems_);
    for (auto& [handle, reported] : live_) {
        // Handles skipped as kept or held are not marked, so a later call reports them once they
        // are neither and still live.
        if (reported || held_.count(handle) || std::find(kept.begin(), kept.end(), handle) != kept.end())
            continue;
        reported = true;
        problems.push_back("leaked " + Name(handle) + " (" + std::to_string(BlockOf(handle)->size) + " bytes)");
    }
    return problems;
}

}  // namespace FilterHost
