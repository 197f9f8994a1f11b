#include "FilterHost/Batch/BatchPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <numeric>

namespace FilterHost {

namespace fs = std::filesystem;

std::vector<BatchFile> BatchPlan::Make(const std::vector<fs::path>& inputs, const BatchOptions& options) {
    std::vector<BatchFile> files;
    files.reserve(inputs.size());
    for (const fs::path& input : inputs)
        files.push_back({input, OutputOf(input, options), {}});
    RefuseNameClashes(files);
    if (!options.overwrite)
        RefuseOverwrites(files);
    return options.shard ? PartOf(std::move(files), *options.shard) : files;
}

std::vector<BatchFile> BatchPlan::PartOf(std::vector<BatchFile> files, const BatchOptions::Shard& shard) {
    std::vector<size_t> sorted(files.size());
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](size_t a, size_t b) { return files[a].input.native() < files[b].input.native(); });
    std::vector<bool> taken(files.size());
    for (size_t position = shard.index; position < sorted.size(); position += shard.count)
        taken[sorted[position]] = true;
    std::vector<BatchFile> part;
    for (size_t i = 0; i < files.size(); ++i)
        if (taken[i])
            part.push_back(std::move(files[i]));
    return part;
}

fs::path BatchPlan::OutputOf(const fs::path& input, const BatchOptions& options) {
    fs::path name = input.filename();
    // The format is expected without its dot: png turns scan.tiff into scan.png.
    if (options.format)
        name.replace_extension("." + *options.format);
    return *options.outDir / name;
}

// Neither of two inputs that give one output name is filtered: which of them the user meant
// to keep cannot be known.
void BatchPlan::RefuseNameClashes(std::vector<BatchFile>& files) {
    // Grouping by output finds clashes across folders: a/x.png and b/x.png both give x.png in the
    // output folder. An input listed twice clashes with itself.
    std::map<fs::path, std::vector<size_t>> byOutput;
    for (size_t i = 0; i < files.size(); ++i)
        byOutput[files[i].output].push_back(i);
    for (const auto& [output, users] : byOutput) {
        if (users.size() < 2)
            continue;
        for (const size_t user : users) {
            std::string others;
            for (const size_t other : users)
                if (other != user)
                    others += (others.empty() ? "" : ", ") + files[other].input.string();
            files[user].refusal = files[user].input.string() + ": not filtered, its output " + output.string() +
                                  " is also the output of " + others + "; give them different names";
        }
    }
}

void BatchPlan::RefuseOverwrites(std::vector<BatchFile>& files) {
    // The inputs by the file they are (device and inode), so that each output is looked up once
    // instead of compared with every input: a batch run again into its folder has every output
    // there already.
    std::map<std::pair<dev_t, ino_t>, const BatchFile*> inputs;
    for (const BatchFile& file : files)
        if (const auto identity = IdentityOf(file.input))
            inputs.try_emplace(*identity, &file);
    for (BatchFile& file : files) {
        const auto identity = file.refusal.empty() ? IdentityOf(file.output) : std::nullopt;
        const auto replaced = identity ? inputs.find(*identity) : inputs.end();
        if (replaced == inputs.end())
            continue;
        file.refusal = file.input.string() + ": not filtered, its output " + file.output.string() +
                       " would replace the input " + replaced->second->input.string() + " (--overwrite allows it)";
    }
}

std::optional<std::pair<dev_t, ino_t>> BatchPlan::IdentityOf(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

}  // namespace FilterHost
