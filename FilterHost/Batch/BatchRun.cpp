#include "FilterHost/Batch/BatchRun.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/TerminalMessage.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

namespace FilterHost {

namespace {

// Rethrows so that the catch clauses can sort the exception by type; bad_alloc must precede its
// base, std::exception.
std::string ReasonOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "an unknown error";
    }
}

// The exception a finished step left in its future, or null.
std::exception_ptr FailureOf(std::future<void>& done) {
    try {
        done.get();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

bool OutOfSpace(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const FileError& caught) {
        return caught.OutOfSpace();
    } catch (...) {
        return false;
    }
}

}  // namespace

BatchRun::BatchRun(const std::vector<BatchFile>& files, Steps steps, unsigned workers, bool progressBar)
    : files_(files),
      steps_(std::move(steps)),
      workers_(std::max(workers, 1u)),
      bar_(progressBar, "files"),
      outcomes_(files.size(), Outcome::NotStarted),
      reads_(files.size()),
      pool_(workers_) {}

std::vector<BatchRun::Outcome> BatchRun::Run() {
    for (size_t index = 0; index < files_.size() && !steps_.stop(); ++index) {
        // The bound is inclusive: at index 0, 8 workers give 4 and files 0 to 4 are submitted, 2
        // workers give files 0 to 2.
        StartReads(index + std::min(workers_, kReadAhead));
        FilterOne(index);
        CollectWrites(false);
    }
    stopped_ = true;
    CollectWrites(true);
    bar_.Finish();
    return outcomes_;
}

void BatchRun::StartReads(size_t upTo) {
    for (; readsStarted_ <= upTo && readsStarted_ < files_.size(); ++readsStarted_) {
        const BatchFile& file = files_[readsStarted_];
        // The future stays empty for a refused file; FilterOne returns on the refusal before it
        // would call get().
        if (!file.refusal.empty())
            continue;
        // A read that the end of the batch overtook has nobody to give its image to.
        reads_[readsStarted_] = pool_.Submit<Read>(
            [this, &file] {
                Read read;
                try {
                    if (!stopped_)
                        read.document = steps_.read(file, read.note);
                } catch (...) {
                    // Carried in Read rather than thrown through the future, so a note set before
                    // the failure still reaches the user.
                    read.error = std::current_exception();
                }
                return read;
            },
            true);
    }
}

void BatchRun::FilterOne(size_t index) {
    const BatchFile& file = files_[index];
    if (!file.refusal.empty())
        return Conclude(index, Outcome::Failed, file.refusal);
    try {
        Read read = reads_[index].get();
        if (!read.note.empty())
            Say(read.note);
        if (read.error)
            std::rethrow_exception(read.error);
        Document output = steps_.filter(index, read.document, [this](const std::string& line) { return Say(line); });
        read = {};
        StartWrite(index, std::move(output));
    } catch (...) {
        Conclude(index, Outcome::Failed, ReasonOf(std::current_exception()));
    }
}

void BatchRun::StartWrite(size_t index, Document output) {
    while (writes_.size() >= workers_) {
        writes_.front().done.wait();
        CollectWrites(false);
    }
    auto document = std::make_shared<const Document>(std::move(output));
    writes_.push_back({index, document, SubmitWrite(index, document)});
}

std::future<void> BatchRun::SubmitWrite(size_t index, const std::shared_ptr<const Document>& output) {
    const BatchFile& file = files_[index];
    return pool_.Submit<void>([this, &file, output] { steps_.write(file, *output); }, false);
}

void BatchRun::CollectWrites(bool all) {
    while (!writes_.empty()) {
        PendingWrite& write = writes_.front();
        if (!all && write.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        std::exception_ptr error = FailureOf(write.done);
        if (error && OutOfSpace(error))
            error = RetryAlone();
        if (error)
            Conclude(write.index, Outcome::Failed, ReasonOf(error));
        else
            Conclude(write.index, Outcome::Written);
        writes_.pop_front();
    }
}

std::exception_ptr BatchRun::RetryAlone() {
    // No write starts meanwhile: only this thread starts them.
    for (auto other = writes_.begin() + 1; other != writes_.end(); ++other)
        other->done.wait();
    std::future<void> retry = SubmitWrite(writes_.front().index, writes_.front().output);
    return FailureOf(retry);
}

void BatchRun::Conclude(size_t index, Outcome outcome, const std::string& message) {
    outcomes_[index] = outcome;
    if (!message.empty())
        Say(message);
    bar_.Show(int32_t(++concluded_), int32_t(files_.size()));
    steps_.concluded(index, outcome);
}

bool BatchRun::Say(const std::string& message) {
    bar_.Finish();
    return TerminalMessage::Say(message);
}

}  // namespace FilterHost
