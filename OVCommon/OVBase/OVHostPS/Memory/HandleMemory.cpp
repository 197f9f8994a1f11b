/*
 * Routes each handle operation either to the host's table or to the classic memory manager. The
 * choice is made afresh on each call from the table passed in, so a handle should be used with the
 * same table from its creation to its disposal. The classic route returns before the lock is
 * taken, while the host route holds it through the call. Except for the main thread under
 * MainHold, a caller must not already be inside a Scope on that lock, because its mutex is not
 * recursive.
 */
#include "OVHostPS/Memory/HandleMemory.h"

#include "OVHostPS/CurrentCall.h"
#include "OVHostPS/HostLock.h"
#include "OVHostSystem/ClassicMemory.h"

namespace OV::Host::PS {

using System::ClassicMemory;

bool HandleProcsUsable(const FilterHandleProcs* procs) {
    return procs && procs->version > 0 && procs->numProcs >= 6 && procs->newProc && procs->disposeProc &&
           procs->getSizeProc && procs->setSizeProc;
}

FilterHandle NewHandleOf(const FilterHandleProcs* procs, int32_t size) {
    if (!HandleProcsUsable(procs))
        return ClassicMemory::NewHandle(size);
    HostLock::Scope lock(CurrentHostLock);
    return procs->newProc(size);
}

void DisposeHandleOf(const FilterHandleProcs* procs, FilterHandle handle) {
    if (!HandleProcsUsable(procs))
        return ClassicMemory::DisposeHandle(handle);
    HostLock::Scope lock(CurrentHostLock);
    procs->disposeProc(handle);
}

int32_t GetHandleSizeOf(const FilterHandleProcs* procs, FilterHandle handle) {
    if (!HandleProcsUsable(procs))
        return ClassicMemory::GetHandleSize(handle);
    HostLock::Scope lock(CurrentHostLock);
    return procs->getSizeProc(handle);
}

FilterResult SetHandleSizeOf(const FilterHandleProcs* procs, FilterHandle handle, int32_t size) {
    if (!HandleProcsUsable(procs))
        return ClassicMemory::SetHandleSize(handle, size);
    HostLock::Scope lock(CurrentHostLock);
    return procs->setSizeProc(handle, size);
}

// A usable table may still leave its lock and unlock slots empty; the shared handle layout
// lets the classic manager serve them.
char* LockHandleOf(const FilterHandleProcs* procs, FilterHandle handle, bool moveHigh) {
    // The usability test comes first because it also rules out a null table. On the classic route
    // moveHigh has no effect.
    if (!HandleProcsUsable(procs) || !procs->lockProc)
        return ClassicMemory::LockHandle(handle);
    HostLock::Scope lock(CurrentHostLock);
    return procs->lockProc(handle, moveHigh);
}

void UnlockHandleOf(const FilterHandleProcs* procs, FilterHandle handle) {
    if (!HandleProcsUsable(procs) || !procs->unlockProc)
        return ClassicMemory::UnlockHandle(handle);
    HostLock::Scope lock(CurrentHostLock);
    procs->unlockProc(handle);
}

}  // namespace OV::Host::PS
