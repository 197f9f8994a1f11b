#pragma once

#include <stdlib.h>

#include <filesystem>

namespace FilterHost::Testing {

// Empties a benchmark's own scratch folder and makes it the home of the stored settings, so
// every run starts from the defaults; the toolkit's accessibility bridge is of no use here.
inline void PrepareBenchmarkScratch(const std::filesystem::path& scratch) {
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
}

}  // namespace FilterHost::Testing
