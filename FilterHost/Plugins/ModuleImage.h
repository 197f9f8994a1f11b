#pragma once

#include <filesystem>

namespace FilterHost {

// The ELF file of a module, checked before the dynamic loader maps it: the loader maps every
// loadable segment as the headers describe it, and a segment that reaches past the end of a
// truncated file (a half-finished copy) faults with SIGBUS on first use instead of failing.
class ModuleImage {
public:
    // Throws BundleError naming the file when it is not a 64-bit ELF file of this machine's byte
    // order, or when its program headers or one of its loadable segments lie past its end.
    static void Check(const std::filesystem::path& module);
};

}  // namespace FilterHost
