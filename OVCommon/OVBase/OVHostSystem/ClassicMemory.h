#pragma once

#include "FilterAPI/FilterTypes.h"

namespace OV::Host::System {

// The platform's memory manager for handles, used when the host offers no usable handle
// services. Handles share the FilterHandleBlock layout with the host's, so sizes and bytes of
// either kind can be read here; only handles made here are disposed of here.
class ClassicMemory {
public:
    // A handle of size bytes (zeroed), or null when size is negative or memory is short.
    static FilterHandle NewHandle(int32_t size);
    static void DisposeHandle(FilterHandle handle);
    static int32_t GetHandleSize(FilterHandle handle);
    // 0, or FILTER_ERR_MEMORY when the block cannot grow (the handle is then unchanged).
    static FilterResult SetHandleSize(FilterHandle handle, int32_t size);
    // The block's current address (blocks never move).
    static char* LockHandle(FilterHandle handle);
    static void UnlockHandle(FilterHandle handle);
};

}  // namespace OV::Host::System
