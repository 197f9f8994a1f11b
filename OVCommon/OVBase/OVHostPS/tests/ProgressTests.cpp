/*
 * Checks how progress and cancel requests reach the host, and how a lock decides when host buffers
 * may be freed. The progress tests set nested levels or flags on the attached host, make a report,
 * and compare what the fake services received. Outside dialog mode a cancel is raised as
 * OV::Interrupted, and it is remembered for later calls.
 */
#include "OVHostPS/Testing/FakeHost.h"

#include "OVHostPS/Interrupted.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

struct ProgressTest : ::testing::Test, AttachedHost {};

TEST_F(ProgressTest, NestedLevelScalesTheReport) {
    // Three of eight steps are done and the inner report completes one more, giving 4 of 8; the
    // host gets both numbers times 1000.
    host.progressLevels[2] = {3, 8, 1};
    host.Progress(false, 1, 1);
    EXPECT_EQ(services.progressDone, 4000);
    EXPECT_EQ(services.progressTotal, 8000);
    EXPECT_EQ(services.abortCalls, 1);  // every report also asks for a cancel
}

TEST_F(ProgressTest, InactiveLevelsAndZeroTotal) {
    host.progressLevels[2] = {0, 1, 1};  // count 1: inactive
    host.Progress(false, 3, 7);
    EXPECT_EQ(services.progressDone, 3);
    EXPECT_EQ(services.progressTotal, 7);
    // A zero total is sent as 0 of 1, so the host is not handed an empty range.
    host.Progress(false, 5, 0);
    EXPECT_EQ(services.progressDone, 0);
    EXPECT_EQ(services.progressTotal, 1);
    host.progressLevels[1] = {4, 4, 1};  // a finished level reports its whole range
    host.Progress(false, 1, 2);
    EXPECT_EQ(services.progressDone, 4000);
    EXPECT_EQ(services.progressTotal, 4000);
}

TEST_F(ProgressTest, TotalsBeyond32BitsAreReportedCoarser) {
    // 3,000,000 steps times 1000 exceeds the largest signed 32-bit value, 2,147,483,647, so both
    // numbers have to shrink together to keep the ratio near one third.
    host.progressLevels[0] = {1000000, 3000000, 1};  // total 3e9
    host.Progress(false, 0, 1);
    EXPECT_GT(services.progressTotal, 0);
    EXPECT_LE(services.progressDone, services.progressTotal);
    EXPECT_NEAR(double(services.progressDone) / services.progressTotal, 1.0 / 3.0, 1e-6);
}

TEST_F(ProgressTest, QuietReportCallsNothingButStillSeesACancel) {
    host.Progress(true, 1, 2);
    EXPECT_EQ(services.progressCalls, 0);
    EXPECT_EQ(services.abortCalls, 0);
    host.cancelled = true;
    EXPECT_THROW(host.Progress(true, 1, 2), OV::Interrupted);
}

TEST_F(ProgressTest, CancelSticksWithoutAskingTheHostAgain) {
    services.abortAnswer = true;
    EXPECT_THROW(host.CheckAbort(false), OV::Interrupted);
    EXPECT_EQ(services.abortCalls, 1);
    // The host would now say no, yet the remembered cancel still raises, before the host gets a
    // progress call.
    services.abortAnswer = false;
    EXPECT_THROW(host.Progress(false, 1, 2), OV::Interrupted);
    EXPECT_THROW(host.CheckAbort(false), OV::Interrupted);
    EXPECT_EQ(services.abortCalls, 1);
    EXPECT_EQ(services.progressCalls, 0);
}

TEST_F(ProgressTest, DialogModeNeitherCallsNorRaises) {
    host.cancelled = true;
    host.inDialog = true;
    EXPECT_NO_THROW(host.Progress(false, 1, 2));
    EXPECT_NO_THROW(host.CheckAbort(false));
    EXPECT_EQ(services.progressCalls, 0);
    EXPECT_EQ(services.abortCalls, 0);
}

TEST_F(ProgressTest, OtherThreadsReportNothingToTheHost) {
    std::thread worker([this] {
        host.Progress(false, 1, 2);
        host.CheckAbort(false);
    });
    worker.join();
    EXPECT_EQ(services.progressCalls, 0);
    EXPECT_EQ(services.abortCalls, 0);
}

TEST(HostLockTest, MainThreadHoldingTheHostPassesWithoutLocking) {
    FakeServices services;
    FilterBufferID first = nullptr, second = nullptr;
    FakeServices::Allocate(64, &first);
    FakeServices::Allocate(64, &second);
    HostLock lock;
    lock.MainHold();
    // False means that Enter took no lock, and Leave needs that answer to know whether to unlock.
    const bool taken = lock.Enter();
    EXPECT_FALSE(taken);
    lock.Leave(taken);  // unlocks nothing: the hold stays in force
    // Another thread finds the host busy, so its buffer waits in the queue.
    std::thread other([&] { lock.ReleaseBuffer(&services.bufferProcs, {first, first, 64}); });
    other.join();
    EXPECT_EQ(lock.QueuedCount(), 1u);
    EXPECT_TRUE(services.freed.empty());
    lock.MainRelease();
    EXPECT_TRUE(lock.Enter());
    lock.Leave(true);
    // A release with the host free frees at once and drains the queue.
    lock.ReleaseBuffer(&services.bufferProcs, {second, second, 64});
    // The new buffer goes first and the queued one after it, which also shows that neither
    // MainRelease nor the Enter and Leave pair emptied the queue.
    EXPECT_EQ(services.freed, (std::vector<FilterBufferID>{second, first}));
    EXPECT_EQ(lock.QueuedCount(), 0u);
}

}  // namespace
