#include "FilterHost/Services/ClassicHandle.h"

#include "FilterHost/Base/SafeMemory.h"

#include <cstdlib>
#include <cstring>

namespace FilterHost {

FilterHandle ClassicHandle::Make(const std::vector<uint8_t>& bytes) {
    auto* block = static_cast<FilterHandleBlock*>(std::calloc(1, sizeof(FilterHandleBlock)));
    if (!block)
        return nullptr;
    if (!bytes.empty()) {
        block->data = static_cast<char*>(std::calloc(bytes.size(), 1));
        if (!block->data) {
            std::free(block);
            return nullptr;
        }
        std::memcpy(block->data, bytes.data(), bytes.size());
    }
    block->size = bytes.size();
    block->magic = FILTER_HANDLE_MAGIC_CLASSIC;
    return &block->data;
}

std::optional<FilterHandleBlock> ClassicHandle::Block(FilterHandle handle) {
    FilterHandleBlock block{};
    if (!SafeMemory::Read(handle, &block, sizeof block) || block.magic != FILTER_HANDLE_MAGIC_CLASSIC)
        return std::nullopt;
    return block;
}

bool ClassicHandle::Is(FilterHandle handle) { return Block(handle).has_value(); }

std::optional<uint64_t> ClassicHandle::Size(FilterHandle handle) {
    const auto block = Block(handle);
    return block ? std::optional<uint64_t>(block->size) : std::nullopt;
}

std::optional<std::vector<uint8_t>> ClassicHandle::Contents(FilterHandle handle) {
    const auto block = Block(handle);
    // The size comes from memory the plug-in can write, so it is bounded before a vector of that
    // size is allocated.
    if (!block || block->size > uint64_t(INT32_MAX))
        return std::nullopt;
    std::vector<uint8_t> bytes(size_t(block->size));
    if (!SafeMemory::Read(block->data, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

void ClassicHandle::Dispose(FilterHandle handle) {
    if (!Is(handle))
        return;
    auto* block = reinterpret_cast<FilterHandleBlock*>(handle);
    // The bytes go first, since their pointer lives in the block.
    std::free(block->data);
    std::free(block);
}

}  // namespace FilterHost
