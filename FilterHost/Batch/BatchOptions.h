#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace FilterHost {

// The options of a run over many inputs: `--out-dir DIR` makes the run a batch, `-j N` (or
// `--jobs N`) sets the threads that read and write the files, `--format EXT` the format of every
// output (else the input's), `--overwrite` lets an output replace its input, `--shard K/N` keeps
// the K-th of N parts of the inputs (BatchPlan).
struct BatchOptions {
    struct Shard {
        size_t index;
        size_t count;
    };

    std::optional<std::filesystem::path> outDir;
    std::optional<unsigned> jobs;  // unset: one per core
    std::optional<std::string> format;
    bool overwrite = false;
    std::optional<Shard> shard;

    bool Active() const { return outDir.has_value(); }
};

}  // namespace FilterHost
