#include "FilterHost/Base/SafeMemory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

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

std::optional<std::string> SafeMemory::ReadText(const char* address, size_t longest) {
    // A page at a time: the bytes up to the end of a readable page are readable, wherever the
    // text ends in it.
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    std::string text;
    while (text.size() < longest) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(address) + text.size();
        const size_t read = text.size();
        text.resize(read + std::min(page - at % page, longest - read));
        if (!Read(reinterpret_cast<const void*>(at), text.data() + read, text.size() - read))
            return std::nullopt;
        const size_t end = text.find('\0', read);
        if (end != std::string::npos) {
            text.resize(end);
            break;
        }
    }
    return text;
}

}  // namespace FilterHost
