#include "FilterHost/Batch/BatchCommand.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/TerminalMessage.h"
#include "FilterHost/Batch/ContentCheck.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Run/RunControl.h"
#include "FilterHost/Run/RunReport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace FilterHost {

namespace fs = std::filesystem;

using Outcome = BatchRun::Outcome;

std::vector<BatchFile> BatchCommand::Plan(const std::vector<fs::path>& inputs, const BatchOptions& batch) {
    const fs::path& folder = *batch.outDir;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw FileError("--out-dir " + folder.string() +
                        (fs::exists(folder, error) ? ": not a folder" : ": no such folder"));
    return BatchPlan::Make(inputs, batch);
}

BatchCommand::BatchCommand(const HostOptions& options, const BatchOptions& batch, Plugin plugin,
                           std::vector<BatchFile> files)
    : options_(options), batch_(batch), plugin_(plugin), files_(std::move(files)) {}

int BatchCommand::Run(bool fromMenu, const ReadInput& readInput) {
    BatchRun::Steps steps{
        [&readInput](const BatchFile& file, std::string& note) {
            Document input = readInput(file.input);
            // Said even when the output cannot hold what the file turned out to be.
            note = ContentCheck::Mismatch(file.input);
            ImageFile::RequireWritable(input, file.output);
            return input;
        },
        [this, fromMenu](size_t i, const Document& input, const auto& say) { return Filter(i, input, fromMenu, say); },
        [](const BatchFile& file, const Document& output) { ImageFile::Write(output, file.output); },
        [this] { return cancelled_ || RunControl::Interrupted(); },
        [this](size_t index, Outcome outcome) { Concluded(index, outcome); }};
    const bool bar = options_.progress.value_or(isatty(STDERR_FILENO) != 0);
    const std::vector<Outcome> outcomes = BatchRun(files_, std::move(steps), Workers(), bar).Run();
    if (options_.stats)
        std::fprintf(stderr, "%s\n", plugin_.host.Stats().ToJson().c_str());
    return Status(outcomes);
}

Document BatchCommand::Filter(size_t index, const Document& input, bool fromMenu, const BatchRun::Speaker& say) {
    RunOutcome outcome = plugin_.host.Run(input, fromMenu);
    RunReport::SayWarnings(outcome.warnings, files_[index].input.string(), plugin_.info.name, say,
                           plugin_.host.Stats());
    if (outcome.result != FILTER_OK) {
        cancelled_ = cancelled_ || outcome.result == FILTER_ERR_CANCEL;
        throw std::runtime_error(
            files_[index].input.string() + ": " +
            RunReport::FailureText(plugin_.info.name, outcome.stage, outcome.result, outcome.errorText));
    }
    pending_[index] = Kept{plugin_.host.Session(), plugin_.descriptors.Recorded()};
    return std::move(outcome.output);
}

void BatchCommand::Concluded(size_t index, Outcome outcome) {
    auto kept = pending_.find(index);
    if (kept == pending_.end())
        return;
    // The written files conclude in order: each is the last one written so far.
    if (outcome == Outcome::Written)
        lastWritten_ = std::move(kept->second);
    pending_.erase(kept);
}

int BatchCommand::Status(const std::vector<Outcome>& outcomes) {
    const auto count = [&](Outcome outcome) { return size_t(std::count(outcomes.begin(), outcomes.end(), outcome)); };
    const size_t written = count(Outcome::Written);
    const size_t failed = count(Outcome::Failed);
    const int saved = SaveState(written);
    if (cancelled_ || RunControl::Interrupted())
        return StopStatus(written, count(Outcome::NotStarted));
    if (failed == 0)
        return saved;
    TerminalMessage::Say(std::to_string(failed) + " of " + std::to_string(files_.size()) + " inputs failed; " +
                         (written == 0 ? "no output is written" : "the other outputs are written"));
    return RunReport::kSomeFailed;
}

int BatchCommand::SaveState(size_t written) {
    if (!lastWritten_)
        return RunReport::kDone;
    const Kept& kept = *lastWritten_;
    return RunReport::SaveState(
        plugin_.store, kept.session, plugin_.descriptors, options_.recordFile, kept.recorded, plugin_.info.identifier,
        std::to_string(written) + " of " + std::to_string(files_.size()) + " outputs are written");
}

int BatchCommand::StopStatus(size_t written, size_t unfiltered) const {
    const int signal = RunControl::InterruptSignal();
    const std::string cause = signal ? std::string("interrupted by SIG") + sigabbrev_np(signal) : "cancelled";
    TerminalMessage::Say(cause + ": the batch stops; " + std::to_string(written) + " of " +
                         std::to_string(files_.size()) + " outputs are written, " + std::to_string(unfiltered) +
                         " inputs are not filtered");
    return signal ? RunReport::SignalStatus(signal) : RunReport::kCancelled;
}

unsigned BatchCommand::Workers() const {
    return batch_.jobs.value_or(std::max(std::thread::hardware_concurrency(), 1u));
}

}  // namespace FilterHost
