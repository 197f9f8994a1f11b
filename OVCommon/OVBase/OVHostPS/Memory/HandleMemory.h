#pragma once

#include "FilterAPI/FilterServices.h"

namespace OV::Host::PS {

// Host handles through the filter record's handle services when the table is usable (it
// exists, its version is above 0, it has at least 6 entries and the first four are present),
// else through the platform's classic memory manager. Host calls hold CurrentHostLock.
bool HandleProcsUsable(const FilterHandleProcs* procs);

FilterHandle NewHandleOf(const FilterHandleProcs* procs, int32_t size);
void DisposeHandleOf(const FilterHandleProcs* procs, FilterHandle handle);
int32_t GetHandleSizeOf(const FilterHandleProcs* procs, FilterHandle handle);
FilterResult SetHandleSizeOf(const FilterHandleProcs* procs, FilterHandle handle, int32_t size);
char* LockHandleOf(const FilterHandleProcs* procs, FilterHandle handle, bool moveHigh);
void UnlockHandleOf(const FilterHandleProcs* procs, FilterHandle handle);

}  // namespace OV::Host::PS
