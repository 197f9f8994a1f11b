#pragma once

#include "FilterAPI/FilterTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace FilterHost {

// Handles of the platform's classic memory manager, which a plug-in uses when the host offers
// no handle services: a calloc'd FilterHandleBlock marked FILTER_HANDLE_MAGIC_CLASSIC whose
// bytes are calloc'd too. The host reads them as data and parameters handles and makes them
// when it gives a plug-in without handle services its stored state back.
class ClassicHandle {
public:
    // A classic handle holding bytes; null when memory is short.
    static FilterHandle Make(const std::vector<uint8_t>& bytes);
    // True when handle points at a readable block of the classic manager.
    static bool Is(FilterHandle handle);
    // The size and bytes of a classic handle, read without trusting the pointers.
    static std::optional<std::vector<uint8_t>> Contents(FilterHandle handle);
    static std::optional<uint64_t> Size(FilterHandle handle);
    static void Dispose(FilterHandle handle);

private:
    static std::optional<FilterHandleBlock> Block(FilterHandle handle);
};

}  // namespace FilterHost
