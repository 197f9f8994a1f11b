// The host's parallel-for: every piece done once, on the caller alone when no thread can be
// started, and a failing piece on the caller's thread rethrown only once the others have ended.
#include "FilterHost/Base/ParallelWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace FilterHost {
namespace {

constexpr size_t kPieces = 1000;

// Starts the first `threads` threads asked for, then fails as a process out of threads does.
ParallelWork::ThreadStart StartAtMost(size_t threads) {
    return [threads, started = std::make_shared<std::atomic<size_t>>(0)](std::function<void()> task) {
        if (++*started > threads)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::jthread(std::move(task));
    };
}

// How often each piece ran, and whether any ran off the caller's thread.
struct Tally {
    std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(kPieces);
    std::atomic<bool> offCaller{false};
    std::thread::id caller = std::this_thread::get_id();

    void Count(size_t piece) {
        ++runs[piece];
        if (std::this_thread::get_id() != caller)
            offCaller = true;
    }
    bool EachOnce() const {
        for (const std::atomic<int>& count : runs)
            if (count != 1)
                return false;
        return true;
    }
};

TEST(ParallelWorkTest, EveryPieceRunsOnceWhateverThreadsCanBeStarted) {
    struct Case {
        const char* name;
        size_t threads;  // that can be started besides the caller
    };
    for (const Case& c : {Case{"none", 0}, Case{"one", 1}, Case{"all", kPieces}}) {
        Tally tally;
        ParallelWork::ForEach(
            kPieces, [&](size_t piece) { tally.Count(piece); }, StartAtMost(c.threads));
        EXPECT_TRUE(tally.EachOnce()) << c.name;
        if (c.threads == 0) {
            EXPECT_FALSE(tally.offCaller) << "no thread could be started, yet a piece ran on another";
        }
    }
}

TEST(ParallelWorkTest, PieceZeroRunsOnTheCaller) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::thread::id ranOn;
        ParallelWork::ForEach(ParallelWork::Workers(), [&](size_t piece) {
            if (piece == 0)
                ranOn = std::this_thread::get_id();
        });
        ASSERT_EQ(ranOn, std::this_thread::get_id());
    }
}

TEST(ParallelWorkTest, AFailureOnTheCallerIsRethrownOnceTheOtherThreadsHaveEnded) {
    if (ParallelWork::Workers() < 2)
        GTEST_SKIP() << "one core: no other thread to wait for";
    // Piece 0 throws while piece 1 is still running on its own thread.
    std::atomic<bool> helperRunning{false};
    std::atomic<bool> callerThrew{false};
    std::atomic<bool> helperEnded{false};
    const auto work = [&](size_t piece) {
        if (piece == 0) {
            while (!helperRunning)
                std::this_thread::yield();
            callerThrew = true;
            throw std::runtime_error("piece 0 failed");
        }
        if (piece == 1) {
            helperRunning = true;
            while (!callerThrew)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            helperEnded = true;
        }
    };
    try {
        ParallelWork::ForEach(2, work, StartAtMost(1));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "piece 0 failed");
        EXPECT_TRUE(helperEnded);
    }
}

TEST(ParallelWorkTest, PiecesNotStartedWhenOneFailsAreSkipped) {
    std::vector<size_t> ran;
    const auto work = [&](size_t piece) {
        ran.push_back(piece);
        if (piece == 2)
            throw std::runtime_error("piece 2 failed");
    };
    EXPECT_THROW(ParallelWork::ForEach(kPieces, work, StartAtMost(0)), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace FilterHost
