// The batch pipeline on its own: the filter runs on the calling thread, one file at a time, in
// the order of the inputs, while reads and writes run on the workers; a failing step fails its
// file alone, a write without room is tried again alone, and a stop ends the batch after the
// file being filtered.
#include "FilterHost/Base/FileError.h"
#include "FilterHost/Batch/BatchRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace FilterHost {
namespace {

using Outcome = BatchRun::Outcome;

std::vector<BatchFile> Files(size_t count) {
    std::vector<BatchFile> files;
    for (size_t i = 0; i < count; ++i)
        files.push_back({std::to_string(i) + ".png", "out/" + std::to_string(i) + ".png", {}});
    return files;
}

// Reads that take a while, in an order of their own, so that the workers overtake each other.
void Dawdle(size_t index) { std::this_thread::sleep_for(std::chrono::milliseconds((index * 7) % 5)); }

TEST(BatchRunTest, TheFilterTakesTheFilesOneAtATimeInOrderAndAFailureStaysWithItsFile) {
    std::vector<BatchFile> files = Files(24);
    files[5].refusal = "5.png: refused";
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<size_t> filtered;
    std::atomic<int> inFilter = 0;
    std::atomic<int> overlaps = 0;
    std::vector<std::atomic<int>> written(files.size());
    std::vector<std::pair<size_t, Outcome>> concluded;
    BatchRun::Steps steps{[](const BatchFile& file, std::string&) {
                              const size_t index = std::stoul(file.input.stem().string());
                              Dawdle(index);
                              if (index == 3)
                                  throw std::runtime_error("3.png: unreadable");
                              Document document;
                              document.width = int32_t(index);
                              return document;
                          },
                          [&](size_t index, const Document& input, const BatchRun::Speaker&) {
                              overlaps += inFilter++ != 0;
                              EXPECT_EQ(std::this_thread::get_id(), caller);
                              EXPECT_EQ(size_t(input.width), index);
                              filtered.push_back(index);
                              --inFilter;
                              return input;
                          },
                          [&](const BatchFile& file, const Document& output) {
                              Dawdle(size_t(output.width));
                              if (output.width == 7)
                                  throw std::runtime_error(file.output.string() + ": disk full");
                              ++written[size_t(output.width)];
                          },
                          [] { return false; },
                          [&](size_t index, Outcome outcome) { concluded.emplace_back(index, outcome); }};
    const std::vector<Outcome> outcomes = BatchRun(files, std::move(steps), 4, false).Run();

    EXPECT_EQ(overlaps, 0);
    std::vector<size_t> expected;
    for (size_t i = 0; i < files.size(); ++i)
        if (i != 3 && i != 5)
            expected.push_back(i);
    EXPECT_EQ(filtered, expected);
    for (size_t i = 0; i < files.size(); ++i) {
        const bool fails = i == 3 || i == 5 || i == 7;
        EXPECT_EQ(outcomes[i], fails ? Outcome::Failed : Outcome::Written) << i;
        EXPECT_EQ(written[i], fails ? 0 : 1) << i;
    }
    // Each file concludes with its outcome, the written ones in the order of the files.
    ASSERT_EQ(concluded.size(), files.size());
    std::vector<size_t> writtenOrder;
    for (const auto& [index, outcome] : concluded) {
        EXPECT_EQ(outcome, outcomes[index]) << index;
        if (outcome == Outcome::Written)
            writtenOrder.push_back(index);
    }
    EXPECT_TRUE(std::is_sorted(writtenOrder.begin(), writtenOrder.end()));
}

TEST(BatchRunTest, AStopEndsTheBatchAfterTheFileBeingFilteredAndItsOutputIsStillWritten) {
    const std::vector<BatchFile> files = Files(30);
    size_t filteredCount = 0;
    std::atomic<int> reads = 0;
    BatchRun::Steps steps{
        [&](const BatchFile&, std::string&) {
            ++reads;
            return Document{};
        },
        [&](size_t, const Document& input, const BatchRun::Speaker&) {
            ++filteredCount;
            return input;
        },
        [](const BatchFile&, const Document&) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); },
        [&] { return filteredCount == 10; }, [](size_t, Outcome) {}};
    const std::vector<Outcome> outcomes = BatchRun(files, std::move(steps), 3, false).Run();
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(outcomes[i], i < 10 ? Outcome::Written : Outcome::NotStarted) << i;
    // Nothing is read far beyond the stop.
    EXPECT_LE(reads, int(10 + BatchRun::kReadAhead + 1));
}

// A disk with room for one more output, which writes fill a piece at a time as they go: writes
// at once all run out of room (and give back what they took), one alone fits. The first tries
// of the files wait for each other, so that they meet.
class NearlyFullDisk {
public:
    NearlyFullDisk(int errorNumber, size_t files) : errorNumber_(errorNumber), files_(files) {}

    void Write(const BatchFile& file) {
        std::unique_lock lock(mutex_);
        const bool firstTry = tries_[file.input]++ == 0;
        const int write = started_++;
        for (auto& [other, crowded] : inProgress_)
            crowded = true;
        inProgress_.emplace(write, !inProgress_.empty());
        firstTries_ += firstTry;
        met_.notify_all();
        // Bounded so that a pipeline that never runs two writes at once fails instead of hanging.
        if (firstTry)
            met_.wait_for(lock, std::chrono::seconds(30), [&] { return firstTries_ == files_; });
        const bool crowded = inProgress_.extract(write).mapped();
        if (crowded || outputs_ == 1) {
            ++refused_;
            throw FileError(file.output.string() + ": cannot write: " + std::strerror(errorNumber_), errorNumber_);
        }
        ++outputs_;
    }
    int Tries(const BatchFile& file) const { return tries_.at(file.input); }
    int Refused() const { return refused_; }

private:
    const int errorNumber_;
    const size_t files_;
    std::mutex mutex_;
    std::condition_variable met_;
    std::map<std::filesystem::path, int> tries_;
    size_t firstTries_ = 0;
    int started_ = 0;
    // The writes under way, and whether another was under way beside each.
    std::map<int, bool> inProgress_;
    int outputs_ = 0;
    int refused_ = 0;
};

TEST(BatchRunTest, AWriteWithoutRoomIsTriedAgainAloneOnce) {
    // EIO is no lack of room: without the second try both outputs are lost.
    for (const int errorNumber : {ENOSPC, EDQUOT, EFBIG, EIO}) {
        SCOPED_TRACE(std::strerror(errorNumber));
        const bool retried = errorNumber != EIO;
        const std::vector<BatchFile> files = Files(2);
        NearlyFullDisk disk(errorNumber, files.size());
        BatchRun::Steps steps{[](const BatchFile&, std::string&) { return Document{}; },
                              [](size_t, const Document& input, const BatchRun::Speaker&) { return input; },
                              [&](const BatchFile& file, const Document&) { disk.Write(file); }, [] { return false; },
                              [](size_t, Outcome) {}};
        const std::vector<Outcome> outcomes = BatchRun(files, std::move(steps), 2, false).Run();

        // Both first tries met and failed; so did the second file's second, the disk being full.
        EXPECT_EQ(disk.Refused(), retried ? 3 : 2);
        EXPECT_EQ(outcomes, (std::vector<Outcome>{retried ? Outcome::Written : Outcome::Failed, Outcome::Failed}));
        for (const BatchFile& file : files)
            EXPECT_EQ(disk.Tries(file), retried ? 2 : 1) << file.input;
    }
}

}  // namespace
}  // namespace FilterHost
