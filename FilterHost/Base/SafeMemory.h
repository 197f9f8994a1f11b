#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace FilterHost {

// Reads memory whose address came from the plug-in without trusting it: an address that is
// not readable gives false instead of a crash.
class SafeMemory {
public:
    static bool Read(const void* address, void* target, size_t bytes);
    // The NUL-terminated text at address, cut at longest bytes; none when a byte of it before
    // the end or the cut is not readable.
    static std::optional<std::string> ReadText(const char* address, size_t longest);
};

}  // namespace FilterHost
