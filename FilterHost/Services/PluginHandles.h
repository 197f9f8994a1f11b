#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Services/HandleService.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace FilterHost {

// The handles the host hands to the plug-in outside the handle procedures (descriptors,
// restored state) and takes from it: host handles when the host offers handle services,
// classic handles otherwise (the plug-in then frees them with the classic memory manager).
class PluginHandles {
public:
    PluginHandles(HandleService& service, bool hostHandles) : service_(service), hostHandles_(hostHandles) {}

    // A handle the plug-in owns and disposes of; null when memory is short.
    FilterHandle Give(const std::vector<uint8_t>& bytes);
    // A handle the host makes itself (not a plug-in allocation); throws std::bad_alloc.
    FilterHandle Make(const std::vector<uint8_t>& bytes);
    // A handle the host hands over by design (a played-back descriptor): not a plug-in
    // allocation, and not a leak while the plug-in keeps it. Throws std::bad_alloc.
    FilterHandle Lend(const std::vector<uint8_t>& bytes);
    // The bytes of a host or classic handle; none for anything else.
    std::optional<std::vector<uint8_t>> Read(FilterHandle handle) const { return service_.Contents(handle); }
    void Dispose(FilterHandle handle);

    // Marks a handle given to the plug-in as kept by design, or no longer.
    void Hold(FilterHandle handle);
    void LetGo(FilterHandle handle);

private:
    HandleService& service_;
    bool hostHandles_;
};

}  // namespace FilterHost
