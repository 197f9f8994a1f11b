#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace FilterHost {

// The options of a run over many inputs: `--out-dir DIR` makes the run a batch, `-j N` (or
// `--jobs N`) sets the threads that read and write the files, `--format EXT` the format of every
// output (else the input's), `--overwrite` lets an output replace its input.
struct BatchOptions {
    std::optional<std::filesystem::path> outDir;
    std::optional<unsigned> jobs;  // unset: one per core
    std::optional<std::string> format;
    bool overwrite = false;

    bool Active() const { return outDir.has_value(); }
};

}  // namespace FilterHost
