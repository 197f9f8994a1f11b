#pragma once

#include <cstddef>

namespace FilterHost {

// Reads memory whose address came from the plug-in without trusting it: an address that is
// not readable gives false instead of a crash.
class SafeMemory {
public:
    static bool Read(const void* address, void* target, size_t bytes);
};

}  // namespace FilterHost
