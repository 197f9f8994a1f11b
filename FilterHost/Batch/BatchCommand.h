#pragma once

#include "FilterHost/Batch/BatchOptions.h"
#include "FilterHost/Batch/BatchPlan.h"
#include "FilterHost/Batch/BatchRun.h"
#include "FilterHost/Descriptors/ActionDescriptor.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Plugins/BundleInfo.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Services/HostOptions.h"
#include "FilterHost/State/SessionState.h"
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Suites/DescriptorServices.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace FilterHost {

// apply and repeat with `--out-dir`: the filter over every input in one process, one plug-in
// call at a time, the files read and written by BatchRun's workers. Each file runs as a single
// run would; the plug-in keeps its data between them as in a running editor. The session, the
// registry's changes and the `--record` action are written once, after the batch, as the plug-in
// left them after the last file whose output is written; a batch that writes nothing leaves the
// state as it was. Exit status: 0 every output written, 5 some inputs failed (each is named
// with its reason), 4 as a single run; a signal or the plug-in's cancel stops the batch after
// the file being filtered (3 for Ctrl-C).
class BatchCommand {
public:
    struct Plugin {
        PluginHost& host;
        DescriptorServices& descriptors;
        const SessionStore& store;
        const BundleInfo& info;
    };
    using ReadInput = std::function<Document(const std::filesystem::path&)>;

    // The files of the batch over inputs; FileError when `--out-dir` is no folder.
    static std::vector<BatchFile> Plan(const std::vector<std::filesystem::path>& inputs, const BatchOptions& batch);

    // options: the user's, for the batch's own progress bar, figures and recorded action.
    BatchCommand(const HostOptions& options, const BatchOptions& batch, Plugin plugin, std::vector<BatchFile> files);

    // Filters every file (readInput runs on the workers); the exit status.
    int Run(bool fromMenu, const ReadInput& readInput);

private:
    // What the plug-in left with the host after a file.
    struct Kept {
        SessionState session;
        std::optional<ActionDescriptor> recorded;
    };

    Document Filter(size_t index, const Document& input, bool fromMenu, const BatchRun::Speaker& say);
    void Concluded(size_t index, BatchRun::Outcome outcome);
    int Status(const std::vector<BatchRun::Outcome>& outcomes);
    int SaveState(size_t written);
    int StopStatus(size_t written, size_t unfiltered) const;
    unsigned Workers() const;

    const HostOptions& options_;
    const BatchOptions& batch_;
    Plugin plugin_;
    std::vector<BatchFile> files_;
    // What the plug-in left after the files filtered whose writes have not ended, by index,
    // and after the last file written so far: the state to save.
    std::map<size_t, Kept> pending_;
    std::optional<Kept> lastWritten_;
    bool cancelled_ = false;
};

}  // namespace FilterHost
