/*
 * Chooses between HandleService and the classic memory manager for handles the host passes to a
 * plug-in: hostHandles_ decides what Give and Make create, while Dispose and Hold go by who owns
 * the handle at hand.
 */
#include "FilterHost/Services/PluginHandles.h"

#include "FilterHost/Services/ClassicHandle.h"

#include <climits>
#include <cstring>
#include <new>

namespace FilterHost {

FilterHandle PluginHandles::Give(const std::vector<uint8_t>& bytes) {
    if (!hostHandles_)
        return ClassicHandle::Make(bytes);
    if (bytes.size() > size_t(INT32_MAX))
        return nullptr;
    // New draws on the budget like a plug-in's own call, so the limit and the injected fault can
    // both make this null.
    FilterHandle handle = service_.New(int32_t(bytes.size()));
    if (handle && !bytes.empty())
        std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

FilterHandle PluginHandles::Make(const std::vector<uint8_t>& bytes) {
    if (hostHandles_)
        return service_.Make(bytes);
    FilterHandle handle = ClassicHandle::Make(bytes);
    if (!handle)
        throw std::bad_alloc();
    return handle;
}

FilterHandle PluginHandles::Lend(const std::vector<uint8_t>& bytes) {
    FilterHandle handle = Make(bytes);
    Hold(handle);
    return handle;
}

void PluginHandles::Dispose(FilterHandle handle) {
    if (service_.Owns(handle))
        service_.Dispose(handle);
    else if (ClassicHandle::Is(handle))
        ClassicHandle::Dispose(handle);
}

void PluginHandles::Hold(FilterHandle handle) {
    // Classic handles are not tracked for leaks, so there is nothing to mark.
    if (service_.Owns(handle))
        service_.HoldByDesign(handle);
}

void PluginHandles::LetGo(FilterHandle handle) { service_.LetGo(handle); }

}  // namespace FilterHost
