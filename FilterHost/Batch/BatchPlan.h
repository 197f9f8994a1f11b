#pragma once

#include "FilterHost/Batch/BatchOptions.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace FilterHost {

// One input of a batch and the output it gives; refusal says why it is not filtered at all.
struct BatchFile {
    std::filesystem::path input;
    std::filesystem::path output;
    std::string refusal;
};

// The outputs of a batch: `--out-dir` / the input's base name, with the `--format` extension
// or else the input's own. An input is refused when another input gives the same output name,
// and when its output would replace an input without `--overwrite`. With `--shard K/N` the plan
// keeps the files whose inputs stand at positions K, K + N, K + 2N, ... of the inputs sorted by
// path (byte by byte), so N runs over one list, in whatever order each was given, take every
// file once between them; clashes and overwrites are found over the whole list.
class BatchPlan {
public:
    static std::vector<BatchFile> Make(const std::vector<std::filesystem::path>& inputs, const BatchOptions& options);

private:
    static std::filesystem::path OutputOf(const std::filesystem::path& input, const BatchOptions& options);
    static void RefuseNameClashes(std::vector<BatchFile>& files);
    static void RefuseOverwrites(std::vector<BatchFile>& files);
    static std::vector<BatchFile> PartOf(std::vector<BatchFile> files, const BatchOptions::Shard& shard);
    // The file a path names (links followed), or none when it is not there.
    static std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::filesystem::path& path);
};

}  // namespace FilterHost
