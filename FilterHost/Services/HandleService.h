#pragma once

#include "FilterAPI/FilterServices.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Services/AllocationBudget.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace FilterHost {

// The handle services of the filter record: real handles with a master pointer
// (FilterHandleBlock, FILTER_HANDLE_MAGIC_HOST). The host knows every handle it made, so a
// handle it did not make is recognised without touching it (reported, never a crash); handles
// of the classic memory manager are read (size, bytes, address) but never resized or freed.
class HandleService {
public:
    HandleService(AllocationBudget& budget, HostLog& log);
    ~HandleService();
    HandleService(const HandleService&) = delete;
    HandleService& operator=(const HandleService&) = delete;

    FilterHandleProcs* Procs() { return &procs_; }

    FilterHandle New(int32_t size);
    void Dispose(FilterHandle handle);
    int32_t GetSize(FilterHandle handle);
    FilterResult SetSize(FilterHandle handle, int32_t size);
    char* Lock(FilterHandle handle);
    void Unlock(FilterHandle handle);

    // A handle the host makes itself (a restored data or parameters handle); it is not a
    // plug-in allocation and counts for no fault.
    FilterHandle Make(const std::vector<uint8_t>& bytes);
    bool Owns(FilterHandle handle) const { return live_.count(handle) != 0; }
    // True for a handle the host made, live or disposed of since.
    bool Made(FilterHandle handle) const { return Owns(handle) || disposed_.count(handle) != 0; }
    // The bytes of a live host handle or a classic handle; none for anything else.
    std::optional<std::vector<uint8_t>> Contents(FilterHandle handle) const;
    // Handles the host keeps by design are not leaks.
    void HoldByDesign(FilterHandle handle) { held_.insert(handle); }
    void LetGo(FilterHandle handle) { held_.erase(handle); }

    // What went wrong since the last call: bad calls, and live handles other than kept and
    // those held by design that were not reported before.
    std::vector<std::string> TakeProblems(const std::vector<FilterHandle>& kept);

private:
    enum class Kind { Host, Classic, Unknown };
    Kind KindOf(FilterHandle handle, const char* call);
    static FilterHandleBlock* BlockOf(FilterHandle handle) { return reinterpret_cast<FilterHandleBlock*>(handle); }
    static std::string Name(FilterHandle handle);
    FilterHandle Create(size_t size);
    void Destroy(FilterHandle handle);

    AllocationBudget& budget_;
    HostLog& log_;
    FilterHandleProcs procs_;
    std::unordered_map<FilterHandle, bool> live_;  // handle -> already reported as leaked
    std::set<FilterHandle> disposed_;
    std::set<FilterHandle> held_;
    std::vector<std::string> problems_;
};

}  // namespace FilterHost
