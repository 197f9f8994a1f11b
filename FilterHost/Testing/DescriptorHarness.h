#pragma once

#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Descriptors/DescriptorProcs.h"
#include "FilterHost/Services/AllocationBudget.h"
#include "FilterHost/Services/HandleService.h"
#include "FilterHost/Services/PluginHandles.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace FilterHost::Testing {

// The array of 5 accepts just literals of four characters and their closing zero; others do not
// compile.
inline constexpr FilterFourCC Code(const char (&text)[5]) { return FILTER_FOURCC(text[0], text[1], text[2], text[3]); }

// Host handles and the descriptor procedures, current for the C tables, as a plug-in sees them.
struct DescriptorHarness {
    explicit DescriptorHarness(std::optional<int64_t> failAllocAfter = std::nullopt)
        : budget(1 << 20, failAllocAfter, stats) {}

    FilterHandle TextHandle(const std::string& text) {
        FilterHandle handle = service.Make(std::vector<uint8_t>(text.begin(), text.end()));
        return handle;
    }
    // The marker text tells a handle without contents from one that is empty.
    std::string Bytes(FilterHandle handle) const {
        const auto bytes = service.Contents(handle);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<no handle>");
    }

    // Order matters: each later member uses earlier ones, and destruction in reverse ends active
    // before procs.
    RunStats stats;
    AllocationBudget budget;
    HostLog log;
    HandleService service{budget, log};
    PluginHandles handles{service, true};
    DescriptorProcs procs{handles, log};
    ActiveInstance<DescriptorProcs> active{procs};
    FilterWriteDescriptorProcs& write = *procs.WriteProcs();
    FilterReadDescriptorProcs& read = *procs.ReadProcs();
};

}  // namespace FilterHost::Testing
