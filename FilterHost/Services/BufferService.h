#pragma once

#include "FilterAPI/FilterServices.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Services/AllocationBudget.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FilterHost {

// The buffer services of the filter record. Every buffer is accounted for: ids are never
// reused, so a second free of an id or a free of an id the host never gave is recognised
// (reported, never a crash), and what is still allocated after a stage is reported as leaked.
class BufferService {
public:
    BufferService(AllocationBudget& budget, HostLog& log);

    FilterBufferProcs* Procs() { return &procs_; }

    FilterResult Allocate(int32_t size, FilterBufferID* id);
    void* Lock(FilterBufferID id);
    void Unlock(FilterBufferID id);
    void Free(FilterBufferID id);
    int32_t Space() const;

    // What went wrong since the last call: bad frees, and buffers still allocated that were
    // not reported before.
    std::vector<std::string> TakeProblems();

private:
    struct Release {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    struct Buffer {
        std::unique_ptr<uint8_t, Release> bytes;
        size_t size = 0;
        int32_t locks = 0;
        bool reported = false;
    };
    Buffer* Find(FilterBufferID id, const char* call);
    static std::string Name(FilterBufferID id);

    AllocationBudget& budget_;
    HostLog& log_;
    FilterBufferProcs procs_;
    std::map<uintptr_t, Buffer> live_;
    uintptr_t nextId_ = 1;
    std::vector<std::string> problems_;
};

}  // namespace FilterHost
