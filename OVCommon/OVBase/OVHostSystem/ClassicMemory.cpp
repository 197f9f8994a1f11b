/*
 * Allocates handles as two heap blocks: a FilterHandleBlock and, for sizes above zero, the data it
 * points to. The handle is the address of the block's data field, so the data can be replaced on a
 * resize while the handle stays the same.
 */
#include "OVHostSystem/ClassicMemory.h"

#include <cstdlib>
#include <cstring>

namespace OV::Host::System {

namespace {

// The handle is the address of the block's first field.
FilterHandleBlock* BlockOf(FilterHandle handle) { return reinterpret_cast<FilterHandleBlock*>(handle); }

}  // namespace

FilterHandle ClassicMemory::NewHandle(int32_t size) {
    if (size < 0)
        return nullptr;
    auto* block = static_cast<FilterHandleBlock*>(std::calloc(1, sizeof(FilterHandleBlock)));
    if (!block)
        return nullptr;
    if (size > 0) {
        block->data = static_cast<char*>(std::calloc(size_t(size), 1));
        if (!block->data) {
            std::free(block);
            return nullptr;
        }
    }
    block->size = uint64_t(size);
    block->magic = FILTER_HANDLE_MAGIC_CLASSIC;
    return &block->data;
}

void ClassicMemory::DisposeHandle(FilterHandle handle) {
    // The magic number set by NewHandle marks blocks made here; a handle with another one is left
    // alone.
    if (!handle || BlockOf(handle)->magic != FILTER_HANDLE_MAGIC_CLASSIC)
        return;
    std::free(BlockOf(handle)->data);
    std::free(BlockOf(handle));
}

int32_t ClassicMemory::GetHandleSize(FilterHandle handle) { return handle ? int32_t(BlockOf(handle)->size) : 0; }

FilterResult ClassicMemory::SetHandleSize(FilterHandle handle, int32_t size) {
    if (!handle || size < 0)
        return FILTER_ERR_MEMORY;
    FilterHandleBlock* block = BlockOf(handle);
    // Zero is handled apart because realloc with size 0 is not portable. The handle stays usable
    // with null data and can grow again.
    if (size == 0) {
        std::free(block->data);
        block->data = nullptr;
        block->size = 0;
        return FILTER_OK;
    }
    // On failure realloc keeps the old data, so the block is updated only after success.
    auto* data = static_cast<char*>(std::realloc(block->data, size_t(size)));
    if (!data)
        return FILTER_ERR_MEMORY;
    // Growing from 4 to 10 bytes clears bytes 4 to 9.
    if (uint64_t(size) > block->size)
        std::memset(data + block->size, 0, size_t(uint64_t(size) - block->size));
    block->data = data;
    block->size = uint64_t(size);
    return FILTER_OK;
}

char* ClassicMemory::LockHandle(FilterHandle handle) {
    if (!handle)
        return nullptr;
    ++BlockOf(handle)->locks;
    return *handle;
}

void ClassicMemory::UnlockHandle(FilterHandle handle) {
    if (handle && BlockOf(handle)->locks > 0)
        --BlockOf(handle)->locks;
}

}  // namespace OV::Host::System
