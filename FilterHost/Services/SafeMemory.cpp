#include "FilterHost/Services/SafeMemory.h"

#include <sys/uio.h>
#include <unistd.h>

namespace FilterHost {

bool SafeMemory::Read(const void* address, void* target, size_t bytes) {
    if (bytes == 0)
        return true;
    if (!address)
        return false;
    // The kernel copies from our own address space and reports EFAULT for unmapped pages.
    iovec local{target, bytes};
    iovec remote{const_cast<void*>(address), bytes};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(bytes);
}

}  // namespace FilterHost
