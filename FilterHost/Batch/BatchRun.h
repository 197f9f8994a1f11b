#pragma once

#include "FilterHost/Base/ProgressBar.h"
#include "FilterHost/Batch/BatchPlan.h"
#include "FilterHost/Batch/WorkerPool.h"
#include "FilterHost/Documents/Document.h"

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace FilterHost {

// The pipeline of a batch: worker threads read the next inputs and write the finished outputs
// while the calling thread filters one file at a time, in the order of the inputs, as the calls
// into a plug-in must be made. A file that fails is said on standard error with its reason (the
// step's exception) and the batch goes on; only the calling thread speaks. The progress bar
// counts the files done. Up to kReadAhead inputs are read ahead of the one being filtered (the
// reads go before the writes), and as many outputs wait to be written as there are workers.
// A write that finds no room (FileError::OutOfSpace) is tried once more when every other write
// has ended, alone, since the parallel writes may have taken the room that one of them needed.
class BatchRun {
public:
    enum class Outcome { NotStarted, Failed, Written };
    using Speaker = std::function<bool(const std::string& line)>;
    struct Steps {
        // On a worker: the input, ready for the filter. note receives what the user should know
        // of the file whether or not the read fails.
        std::function<Document(const BatchFile& file, std::string& note)> read;
        // On the calling thread: the filtered document of file index. say says a line of the
        // user's about it, and answers whether the line was said now rather than earlier in
        // the run.
        std::function<Document(size_t index, const Document& input, const Speaker& say)> filter;
        // On a worker: the output in place, atomically.
        std::function<void(const BatchFile& file, const Document& output)> write;
        // Asked before each file is filtered: true ends the batch there. The outputs of the
        // files already filtered are still written.
        std::function<bool()> stop;
        // On the calling thread, once for each file as its outcome is known. The written files
        // conclude in the order of the files.
        std::function<void(size_t index, Outcome outcome)> concluded;
    };
    // Enough to keep the plug-in busy while the reads share the workers with the writes.
    static constexpr unsigned kReadAhead = 4;

    BatchRun(const std::vector<BatchFile>& files, Steps steps, unsigned workers, bool progressBar);
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Runs the batch (once); the outcome of every file, in the order of the files.
    std::vector<Outcome> Run();

private:
    struct Read {
        Document document;
        std::string note;
        std::exception_ptr error;
    };
    struct PendingWrite {
        size_t index;
        // Kept for a second try.
        std::shared_ptr<const Document> output;
        std::future<void> done;
    };

    void StartReads(size_t upTo);
    void FilterOne(size_t index);
    void StartWrite(size_t index, Document output);
    std::future<void> SubmitWrite(size_t index, const std::shared_ptr<const Document>& output);
    // Concludes the writes that are done, or all of them, in the order they were started.
    void CollectWrites(bool all);
    // The front write tried again once the others have ended; its failure, or null.
    std::exception_ptr RetryAlone();
    void Conclude(size_t index, Outcome outcome, const std::string& message = {});
    bool Say(const std::string& message);

    const std::vector<BatchFile>& files_;
    Steps steps_;
    unsigned workers_;
    ProgressBar bar_;
    std::vector<Outcome> outcomes_;
    std::vector<std::future<Read>> reads_;
    size_t readsStarted_ = 0;
    std::deque<PendingWrite> writes_;
    size_t concluded_ = 0;
    std::atomic<bool> stopped_ = false;
    // Last, so that its threads end before what their tasks use.
    WorkerPool pool_;
};

}  // namespace FilterHost
