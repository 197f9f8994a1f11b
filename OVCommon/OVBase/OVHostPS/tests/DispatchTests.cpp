#include "OVHostPS/Testing/FakeHost.h"

#include "OVHostPS/CurrentCall.h"
#include "OVHostPS/Interrupted.h"
#include "OVHostPS/Memory/HandleMemory.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

// Owns the two handles that Dispatch is expected to unlock. Dispatch does not dispose of them, so
// TearDown has to.
struct DispatchTest : ::testing::Test, AttachedHost {
    FilterHandle dataHandle = FakeServices::NewHandle(1);
    FilterHandle parameterBlock = FakeServices::NewHandle(16);

    void SetUp() override {
        // The slot stores the handle as an integer, so it has to be cast on the way in.
        dataSlot = reinterpret_cast<intptr_t>(dataHandle);
        services.record.parameters = parameterBlock;
        result = 77;  // what the host put there
    }
    void TearDown() override {
        FakeServices::DisposeHandle(dataHandle);
        FakeServices::DisposeHandle(parameterBlock);
    }
    std::string ErrorString() const {
        // The first byte holds the length and the text starts at the second, so the length is
        // passed along instead of relying on a terminator.
        return std::string(reinterpret_cast<const char*>(services.errorString + 1), services.errorString[0]);
    }
};

TEST_F(DispatchTest, SelectorWithoutStageStillUnlocksBothHandles) {
    for (int16_t selector : {int16_t(7), int16_t(-1)}) {
        // Cleared for each selector, so the list compared below belongs to one dispatch.
        services.unlockedHandles.clear();
        host.Dispatch(selector);
        EXPECT_EQ(result, 77);
        EXPECT_EQ(services.unlockedHandles, (std::vector<FilterHandle>{dataHandle, parameterBlock}));
    }
    // Set even though neither selector has a stage to run.
    EXPECT_EQ(services.bigDocument.pluginUsing32BitCoordinates, 1);
    EXPECT_EQ(CurrentFilterRecord, nullptr);
    EXPECT_EQ(CurrentHostLock, nullptr);
}

TEST_F(DispatchTest, CurrentPointersAreSetOnlyDuringTheStage) {
    FilterRecord* seenRecord = nullptr;
    HostLock* seenLock = nullptr;
    host.start = [&] {
        // Both pointers are copied inside the stage because they are null again by the time
        // Dispatch returns.
        seenRecord = CurrentFilterRecord;
        seenLock = CurrentHostLock;
    };
    host.Dispatch(FILTER_SELECTOR_START);
    EXPECT_EQ(seenRecord, &services.record);
    EXPECT_EQ(seenLock, &host.hostLock);
    EXPECT_EQ(CurrentFilterRecord, nullptr);
}

TEST_F(DispatchTest, EachExceptionKindMapsToItsResult) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        int16_t expected;
        std::string message;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, FILTER_ERR_MEMORY, ""},
        {"cancel", [] { throw OV::Interrupted(); }, FILTER_ERR_CANCEL, ""},
        {"already set",
         [this] {
             result = -4242;
             throw Host::ErrorAlreadySet();
         },
         -4242, ""},
        {"standard", [] { throw std::runtime_error("no display"); }, FILTER_ERR_STRING, "no display"},
        {"anything", [] { throw 42; }, FILTER_ERR_STRING, "Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result = 0;
        services.errorString[0] = 0;
        services.unlockedHandles.clear();
        host.start = c.raise;
        host.Dispatch(FILTER_SELECTOR_START);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(ErrorString(), c.message);
        EXPECT_TRUE(services.unlockedHandles.empty());  // skipped after an exception
    }
}

TEST_F(DispatchTest, LongMessageIsCutTo255Bytes) {
    const std::string message(300, 'm');
    host.ReportError(message);
    // The length has to fit in the string's first byte, so 255 of the 300 characters are kept.
    EXPECT_EQ(services.errorString[0], 255);
    EXPECT_EQ(ErrorString(), message.substr(0, 255));
    EXPECT_EQ(result, FILTER_ERR_STRING);
}

TEST_F(DispatchTest, WithoutErrorStringTheMessageGoesToAnAlert) {
    services.record.errorString = nullptr;
    // The percent sign shows that the message is printed as text and not taken as a format.
    host.start = [] { throw std::runtime_error("50% failed"); };
    testing::internal::CaptureStderr();
    host.Dispatch(FILTER_SELECTOR_START);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: 50% failed\n");
    // Once the alert has shown the message the result is cancel, since there is no string for the
    // host to display.
    EXPECT_EQ(result, FILTER_ERR_CANCEL);
}

TEST(DispatchAbout, FailureIsShownInAnAlertAndCancels) {
    FakeServices services;
    FilterAboutRecord about{nullptr, nullptr, nullptr};
    intptr_t slot = 0;
    int16_t result = 0;
    TestHost host;
    host.Attach(true, &about, &slot, &result, "Orvane Zindle");
    // Starts non-null, so the null checked below proves that the stage ran and found no current
    // filter record.
    FilterRecord* seen = &services.record;
    host.about = [&] {
        seen = CurrentFilterRecord;
        throw std::runtime_error("about failed");
    };
    testing::internal::CaptureStderr();
    host.Dispatch(FILTER_SELECTOR_ABOUT);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: about failed\n");
    EXPECT_EQ(result, FILTER_ERR_CANCEL);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(host.aboutRecord, &about);
    EXPECT_EQ(services.handleUnlocks, 0);
}

// Suites are acquired at binding and released at teardown with the same name and version.
struct SuiteLog {
    static inline std::vector<std::string> events;
    static inline FilterColorSpaceSuite colorSpace{};
    static int32_t Acquire(const char* name, int32_t version, const void** suite) {
        events.push_back("acquire " + std::string(name) + " " + std::to_string(version));
        // Only the colour space suite exists here; other names get a null pointer and an error
        // code.
        if (std::string(name) != FILTER_COLOR_SPACE_SUITE) {
            *suite = nullptr;
            return FILTER_ERR_SUITE_MISSING;
        }
        *suite = &colorSpace;
        return FILTER_OK;
    }
    static int32_t Release(const char* name, int32_t version) {
        events.push_back("release " + std::string(name) + " " + std::to_string(version));
        return FILTER_OK;
    }
};

TEST(HostSuites, MissingSuiteIsAbsentAndOnlyAcquiredOnesAreReleased) {
    FakeServices services;
    FilterBasicSuite basic{&SuiteLog::Acquire, &SuiteLog::Release};
    services.record.sSPBasic = &basic;
    SuiteLog::events.clear();
    {
        // The inner scope ends the host's life before the log is compared, so the releases are
        // already in it.
        TestHost host;
        intptr_t slot = 0;
        int16_t result = 0;
        host.Attach(false, &services.record, &slot, &result, "Orvane Zindle");
        EXPECT_FALSE(host.HasChannelPorts());
        EXPECT_EQ(host.colorSpace, &SuiteLog::colorSpace);
    }
    // The channel ports suite was asked for but not obtained, so it has no release. The colour
    // space suite is given back under the same name and version.
    EXPECT_EQ(SuiteLog::events, (std::vector<std::string>{"acquire Photoshop ChannelPorts Suite for Plug-ins 2",
                                                          "acquire Photoshop ColorSpace Suite for Plug-ins 1",
                                                          "release Photoshop ColorSpace Suite for Plug-ins 1"}));
}

TEST(HostParameters, NewSetIsEmptyAndBoundAndCloneKeepsTheHost) {
    TestHost host;
    const auto set = host.NewParameters();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->host, &host);
    EXPECT_TRUE(set->entries.empty());
    // The clone is an object of its own but refers to the same host.
    const auto clone = host.CloneParameters(*set);
    EXPECT_NE(clone.get(), set.get());
    EXPECT_EQ(clone->host, &host);
}

TEST(HostParameters, SetReadsTheHostsDrawingScale) {
    TestHost host;
    const auto set = host.NewParameters();
    // Changed after the set was made, so the set must ask its host on each call and not keep the
    // scale from its creation.
    host.scale = 0.5f;
    float x = 0, y = 0;
    set->GetScale(x, y);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.5f);
}

}  // namespace
