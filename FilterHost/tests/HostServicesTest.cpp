// Buffer, handle and property services, the basic suite, the warning callback, the stage checks
// that report what the plug-in leaked or freed wrongly, and the state kept across invocations.
#include "FilterHost/Services/ClassicHandle.h"
#include "FilterHost/Testing/HostFixture.h"

#include <gmock/gmock.h>

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace FilterHost::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using HostServicesTest = HostFixture;

// The free space is read before, during and after one allocation. It must fall by exactly the 1000
// bytes asked for, without any overhead for alignment, and return to its first value after the
// free.
TEST_F(HostServicesTest, BuffersAreAlignedZeroedAndAccounted) {
    RunStart([](FilterRecord& r) {
        const FilterBufferProcs& procs = *r.bufferProcs;
        EXPECT_GE(procs.numProcs, FILTER_BUFFER_PROCS_COUNT);
        const int32_t space = procs.spaceProc();
        FilterBufferID id = nullptr;
        EXPECT_EQ(procs.allocateProc(1000, &id), FILTER_OK);
        auto* bytes = static_cast<uint8_t*>(procs.lockProc(id, 1));
        // The failed check is reported and the lambda left by hand, because the ASSERT macros
        // return nothing and can't be used in a function that returns a value. Going on would read
        // through a null pointer.
        if (!bytes) {
            ADD_FAILURE() << "no bytes";
            return FILTER_OK;
        }
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 32, 0u);
        // The last byte of the 1000 is tested, so zeroing that stops short of the end would be
        // noticed.
        EXPECT_EQ(bytes[999], 0);
        EXPECT_EQ(procs.spaceProc(), space - 1000);
        procs.unlockProc(id);
        procs.freeProc(id);
        EXPECT_EQ(procs.spaceProc(), space);
        return FILTER_OK;
    });
    EXPECT_TRUE(Host().Problems().empty());
}

// Zero and negative sizes are parameter errors, while sizes above the memory limit are memory
// errors. These refusals are normal answers and add nothing to the problem list.
TEST_F(HostServicesTest, BufferSizesOutsideWhatTheHostGivesAreRefused) {
    options.memoryLimit = 1 << 20;
    RunStart([](FilterRecord& r) {
        // The id starts as a non-null value to show that a refused allocation clears it. A plug-in
        // that looks at the id alone then can't take it for a buffer.
        FilterBufferID id = reinterpret_cast<FilterBufferID>(1);
        EXPECT_EQ(r.bufferProcs->allocateProc(0, &id), FILTER_ERR_PARAM);
        EXPECT_EQ(id, nullptr);
        EXPECT_EQ(r.bufferProcs->allocateProc(-5, &id), FILTER_ERR_PARAM);
        // The limit is 1 << 20 = 1048576 bytes, so this asks for a single byte more than the host
        // may give.
        EXPECT_EQ(r.bufferProcs->allocateProc((1 << 20) + 1, &id), FILTER_ERR_MEMORY);
        EXPECT_EQ(r.bufferProcs->allocateProc(INT32_MAX, &id), FILTER_ERR_MEMORY);
        EXPECT_EQ(r.handleProcs->newProc(INT32_MAX), nullptr);
        EXPECT_EQ(r.handleProcs->newProc(-1), nullptr);
        return FILTER_OK;
    });
    EXPECT_TRUE(Host().Problems().empty());
}

// The stage makes each mistake on purpose, and the list at the end must hold exactly seven entries
// in order. Buffer problems come before handle problems, though the calls within each kind keep
// their own order.
TEST_F(HostServicesTest, LeaksAndBadFreesAreReportedAfterTheStage) {
    RunStart([&](FilterRecord& r) {
        FilterBufferID kept = nullptr;
        FilterBufferID freed = nullptr;
        r.bufferProcs->allocateProc(64, &kept);
        r.bufferProcs->allocateProc(64, &freed);
        r.bufferProcs->freeProc(freed);
        r.bufferProcs->freeProc(freed);
        // Buffer ids are numbers that the host looks up, counted from 1, so kept is #1 and freed
        // is #2. An unknown number such as 999 must be reported without being used as an address.
        r.bufferProcs->freeProc(reinterpret_cast<FilterBufferID>(uintptr_t(999)));
        EXPECT_EQ(r.bufferProcs->lockProc(freed, 0), nullptr);
        // A handle marked this way is still alive at the end of the stage but isn't counted as a
        // leak. That is why just one leaked handle is expected below.
        Host().Handles().HoldByDesign(r.handleProcs->newProc(8));
        FilterHandle leaked = r.handleProcs->newProc(8);
        FilterHandle disposed = r.handleProcs->newProc(8);
        EXPECT_NE(leaked, nullptr);
        r.handleProcs->disposeProc(disposed);
        r.handleProcs->disposeProc(disposed);
        int stranger = 0;
        // The address of a local variable looks like a handle but was not made by the host. The
        // size call answers 0 and records the problem.
        EXPECT_EQ(r.handleProcs->getSizeProc(reinterpret_cast<FilterHandle>(&stranger)), 0);
        return FILTER_OK;
    });
    EXPECT_THAT(Host().Problems(),
                ElementsAre(HasSubstr("free of buffer #2, which was already freed"),
                            HasSubstr("free of buffer #999, which was never allocated"),
                            HasSubstr("lock of buffer #2, which was already freed"),
                            HasSubstr("leaked buffer #1 (64 bytes)"), HasSubstr("which was already disposed"),
                            HasSubstr("which the host never made"), HasSubstr("leaked handle")));
}

// A handle grows from 3 to 5 bytes: the old bytes stay and the two new ones are zero. A resize
// that fails must leave both size and contents as they were.
TEST_F(HostServicesTest, HandlesResizeKeepTheirBytesAndLock) {
    RunStart([](FilterRecord& r) {
        const FilterHandleProcs& procs = *r.handleProcs;
        FilterHandle handle = procs.newProc(3);
        if (!handle) {
            ADD_FAILURE() << "no handle";
            return FILTER_OK;
        }
        EXPECT_EQ(reinterpret_cast<FilterHandleBlock*>(handle)->magic, FILTER_HANDLE_MAGIC_HOST);
        std::memcpy(procs.lockProc(handle, 1), "abc", 3);
        procs.unlockProc(handle);
        EXPECT_EQ(procs.setSizeProc(handle, 5), FILTER_OK);
        EXPECT_EQ(procs.getSizeProc(handle), 5);
        // The data is read through the handle again, not through the pointer from lockProc, since
        // resizing may move the block. The explicit length of 5 keeps the trailing zero bytes in
        // the comparison.
        EXPECT_EQ(std::string(*handle, 5), std::string("abc\0\0", 5));
        EXPECT_EQ(procs.setSizeProc(handle, INT32_MAX), FILTER_ERR_MEMORY);
        // A negative size is recorded as a problem as well as refused, while the oversized request
        // before it is just refused. This gives the single entry expected at the end.
        EXPECT_EQ(procs.setSizeProc(handle, -1), FILTER_ERR_PARAM);
        EXPECT_EQ(procs.getSizeProc(handle), 5);
        procs.disposeProc(handle);
        return FILTER_OK;
    });
    EXPECT_THAT(Host().Problems(), ElementsAre(HasSubstr("negative size")));
}

// This handle comes from the classic memory manager and not from the host. The host's size and
// lock calls accept it, but its dispose call leaves it alone and records a problem.
TEST_F(HostServicesTest, ClassicHandlesAreReadButNotDisposedByTheHost) {
    FilterHandle classic = ClassicHandle::Make({1, 2, 3, 4});
    RunStart([&](FilterRecord& r) {
        EXPECT_EQ(r.handleProcs->getSizeProc(classic), 4);
        EXPECT_EQ(r.handleProcs->lockProc(classic, 0)[2], 3);
        r.handleProcs->disposeProc(classic);
        return FILTER_OK;
    });
    // Reading the size after the run shows that the handle outlived the refused dispose. The test
    // made it, so the test disposes of it below.
    EXPECT_EQ(ClassicHandle::Size(classic), 4u);
    EXPECT_THAT(Host().Problems(), ElementsAre(HasSubstr("classic handle")));
    ClassicHandle::Dispose(classic);
}

TEST_F(HostServicesTest, FailAllocAfterFailsTheLaterAllocations) {
    faults.failAllocAfter = 2;
    std::vector<bool> granted;
    RunStart([&](FilterRecord& r) {
        for (int i = 0; i < 2; ++i) {
            FilterBufferID id = nullptr;
            granted.push_back(r.bufferProcs->allocateProc(16, &id) == FILTER_OK);
            FilterHandle handle = r.handleProcs->newProc(16);
            granted.push_back(handle != nullptr);
            if (id)
                r.bufferProcs->freeProc(id);
            if (handle)
                r.handleProcs->disposeProc(handle);
        }
        return FILTER_OK;
    });
    EXPECT_EQ(granted, (std::vector<bool>{true, true, false, false}));
}

TEST_F(HostServicesTest, WithoutHandleProcsThereIsNoTable) {
    // Each missing feature shows up as a null pointer in the record, which is what a plug-in has
    // to test before using the service.
    options.without = {HostFeature::HandleProcs, HostFeature::Properties, HostFeature::ErrorString};
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.handleProcs, nullptr);
        EXPECT_EQ(r.propertyProcs, nullptr);
        EXPECT_EQ(r.errorString, nullptr);
        return FILTER_OK;
    });
}

TEST_F(HostServicesTest, PropertiesAnswerTheDisplayAndTakeTheWatchCursor) {
    RunStart([&](FilterRecord& r) {
        // Both outputs start with values that differ from the expected answers, so the checks
        // prove that the host wrote them. A simple property must also clear the complex output.
        intptr_t value = 7;
        FilterHandle complex = reinterpret_cast<FilterHandle>(&value);
        EXPECT_EQ(
            r.propertyProcs->getPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_HIGH_DPI, 0, &value, &complex),
            FILTER_OK);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(complex, nullptr);
        // The property answers 0 for an ordinary display and the scale itself above that: 1 gives
        // 0, 2 gives 2 and 3 gives 3.
        for (const auto& [scale, answer] : {std::pair{1, 0}, std::pair{2, 2}, std::pair{3, 3}}) {
            // The scale is supplied as a function and can be replaced during a stage; the next
            // query already uses the new one. The copy in the capture is needed because C++17
            // doesn't let a lambda capture a structured binding directly.
            Host().Properties().SetDisplayScale([scale = scale] { return int32_t(scale); });
            r.propertyProcs->getPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_HIGH_DPI, 0, &value, nullptr);
            EXPECT_EQ(value, answer);
        }
        EXPECT_EQ(r.propertyProcs->setPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_WATCH, 0, 1, nullptr),
                  FILTER_OK);
        EXPECT_TRUE(Host().Properties().WatchSuspended());
        // The watch property takes 1 to suspend the cursor, and 2 is outside its range. An unknown
        // key, as in the next check, is a missing capability instead.
        EXPECT_EQ(r.propertyProcs->setPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_WATCH, 0, 2, nullptr),
                  FILTER_ERR_PARAM);
        EXPECT_EQ(r.propertyProcs->getPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_FOURCC('x', 'x', 'x', 'x'), 0,
                                                   &value, nullptr),
                  FILTER_ERR_HOST_CAPABILITY);
        return FILTER_OK;
    });
}

// A suite is found by name and version together, so version 1 is missing although version 2 is
// registered. The failed acquire clears the pointer and doesn't count towards the balance.
TEST_F(HostServicesTest, SuitesAreAcquiredByNameAndVersionAndBalanced) {
    static const int table = 0;
    Host().Suites().Register("Test Suite", 2, &table);
    RunStart([](FilterRecord& r) {
        const void* suite = &table;
        EXPECT_EQ(r.sSPBasic->acquireSuite("Test Suite", 1, &suite), FILTER_ERR_SUITE_MISSING);
        EXPECT_EQ(suite, nullptr);
        EXPECT_EQ(r.sSPBasic->acquireSuite("Test Suite", 2, &suite), FILTER_OK);
        EXPECT_EQ(suite, &table);
        EXPECT_EQ(r.sSPBasic->acquireSuite("Test Suite", 2, &suite), FILTER_OK);
        // Two acquires and one release leave a balance of 1, which is reported after the stage.
        // Releasing a suite that was not acquired is refused at once and reported too.
        EXPECT_EQ(r.sSPBasic->releaseSuite("Test Suite", 2), FILTER_OK);
        EXPECT_EQ(r.sSPBasic->releaseSuite("Other Suite", 1), FILTER_ERR_SUITE_MISSING);
        return FILTER_OK;
    });
    EXPECT_THAT(Host().Problems(), ElementsAre(HasSubstr("released suite \"Other Suite\" 1 that was not acquired"),
                                               HasSubstr("acquired 1 time(s) more than released")));
}

TEST_F(HostServicesTest, AboutPassesTheBasicSuite) {
    bool called = false;
    ScriptedPlugin::script = [&](int16_t selector, void* record, intptr_t&, int16_t&) {
        // The about call passes another record type than the other stages. Testing the selector
        // first matters, because && then skips the cast for a record that isn't a
        // FilterAboutRecord.
        called = selector == FILTER_SELECTOR_ABOUT &&
                 static_cast<FilterAboutRecord*>(record)->sSPBasic == Host().Suites().Basic();
    };
    EXPECT_EQ(Host().About(), FILTER_OK);
    EXPECT_TRUE(called);
}

// A plug-in that keeps a data handle and a parameter block, through the host's services or,
// without them, through the classic memory manager.
void KeepState(int16_t selector, void* record, intptr_t& data, int16_t& result) {
    auto& r = *static_cast<FilterRecord*>(record);
    // Both kinds of handle start as two bytes, the given mark and a zero. The marks 1 and 7 let
    // the tests tell the data handle from the parameter block.
    auto make = [&](uint8_t first) {
        FilterHandle handle = r.handleProcs ? r.handleProcs->newProc(2) : ClassicHandle::Make({0, 0});
        (*handle)[0] = char(first);
        return handle;
    };
    // The handles are made in the parameters stage alone. A run that skips it depends on the host
    // having put back the state of an earlier run.
    if (selector == FILTER_SELECTOR_PARAMETERS) {
        data = reinterpret_cast<intptr_t>(make(1));
        r.parameters = make(7);
    } else if (selector == FILTER_SELECTOR_START) {
        // Zero in the data slot means that nothing was made or restored, and the stage fails
        // before touching r.parameters. Otherwise the second parameter byte counts the starts.
        if (data == 0)
            result = FILTER_ERR_BAD_PARAMETERS;
        else
            ++(*r.parameters)[1];
    }
}

// State passes between hosts as plain bytes, not as handles, so it can outlive the host that owned
// them. The test runs once with the host's handle services and once with classic handles.
TEST_F(HostServicesTest, DataAndParametersHandlesSurviveAcrossHostsInEitherKind) {
    for (bool withProcs : {true, false}) {
        options.without.clear();
        if (!withProcs)
            options.without.insert(HostFeature::HandleProcs);
        ScriptedPlugin::script = KeepState;
        // The first host is destroyed at the end of the inner block, before the second is made.
        // Anything the second one knows must therefore come from the saved bytes.
        SessionState state;
        {
            PluginHost first(ScriptedPlugin::Entry, options, log);
            EXPECT_EQ(first.Run(doc, true).result, FILTER_OK);
            EXPECT_TRUE(first.Problems().empty());
            state = first.Session();
        }
        EXPECT_EQ(state.data, (std::vector<uint8_t>{1, 0}));
        // The parameters stage made {7, 0} and the start stage raised the second byte to 1. The
        // second host starts from {7, 1} without a parameters stage and ends with {7, 2}.
        EXPECT_EQ(state.parameters, (std::vector<uint8_t>{7, 1}));
        PluginHost second(ScriptedPlugin::Entry, options, log);
        second.Restore(state);
        EXPECT_EQ(second.Run(doc, false).result, FILTER_OK);
        EXPECT_EQ(second.Session().parameters, (std::vector<uint8_t>{7, 2})) << withProcs;
        EXPECT_TRUE(second.Problems().empty());
    }
}

// Without a parameters stage or a restored state the data slot is 0, so KeepState answers its own
// error. The host passes that on unchanged and keeps an empty session.
TEST_F(HostServicesTest, RepeatWithoutStateEndsAsThePlugInAnswers) {
    ScriptedPlugin::script = KeepState;
    EXPECT_EQ(Host().Run(doc, false).result, FILTER_ERR_BAD_PARAMETERS);
    EXPECT_EQ(Host().Session(), SessionState{});
}

TEST_F(HostServicesTest, SlotsThatHoldNoLiveHandleAreNotKept) {
    ScriptedPlugin::script = [](int16_t selector, void* record, intptr_t& data, int16_t&) {
        auto& r = *static_cast<FilterRecord*>(record);
        // This number isn't the address of a handle, and the disposed handle below is no longer
        // one. The host must check both slots before reading bytes through them, and the run still
        // succeeds with an empty session.
        data = 0x10;
        if (selector == FILTER_SELECTOR_PARAMETERS) {
            r.parameters = r.handleProcs->newProc(4);
            r.handleProcs->disposeProc(r.parameters);  // and left in the record
        }
    };
    EXPECT_EQ(Host().Run(doc, true).result, FILTER_OK);
    EXPECT_EQ(Host().Session(), SessionState{});
}

// An extension is called round a run: BeginRun may fill fields of the record before the plug-in
// sees them, and EndRun closes the run. This one puts a recognisable function address in the
// record and notes that both calls came.
class RecordingExtension : public HostExtension {
public:
    void BeginRun(FilterRecord& record, const Document& input, OutputDocument&) override {
        began = input.width;
        record.colorServices = reinterpret_cast<FilterColorServicesProc>(&Marker);
    }
    void EndRun(FilterRecord&) override { ended = true; }
    static FilterResult Marker(FilterColorServicesInfo*) { return FILTER_OK; }
    int32_t began = 0;
    bool ended = false;
};

TEST_F(HostServicesTest, ExtensionsFillTheirPartOfTheRecord) {
    RecordingExtension extension;
    Host().AddExtension(extension);
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.colorServices, &RecordingExtension::Marker);
        return FILTER_OK;
    });
    EXPECT_EQ(extension.began, doc.width);
    EXPECT_TRUE(extension.ended);
}

// The warnings come back with the run's outcome in the order the plug-in gave them, repeats and
// all (the command says each line once), also when the stage then fails; the next run starts
// with none.
TEST_F(HostServicesTest, WarningsComeBackWithTheirRunInTheirOrder) {
    const RunOutcome warned = RunStart([](FilterRecord& r) {
        for (const char* message : {"3 of 12 words are not drawn", "no font 'Arial'", "3 of 12 words are not drawn"})
            EXPECT_TRUE(ScriptedPlugin::Warn(r, message));
        return FilterResult(FILTER_ERR_HOST_CAPABILITY);
    });
    EXPECT_EQ(warned.result, FILTER_ERR_HOST_CAPABILITY);
    EXPECT_THAT(warned.warnings,
                ElementsAre("3 of 12 words are not drawn", "no font 'Arial'", "3 of 12 words are not drawn"));
    EXPECT_TRUE(RunStart([](FilterRecord&) { return FilterResult(FILTER_OK); }).warnings.empty());
}

// The message's address comes from the plug-in: its text is read up to its end or the host's
// limit, and an address that is not readable text is a problem, not a crash.
TEST_F(HostServicesTest, AWarningIsReadAsFarAsItIsReadableText) {
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    // Pages readable and not in turn: a text that ends on the first one's last byte, and one
    // that runs off the third one's end.
    void* pages = mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* const first = static_cast<char*>(pages) + page;
    char* const second = first + 2 * page;
    ASSERT_EQ(mprotect(first, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(second, page, PROT_NONE), 0);
    std::memcpy(first - 5, "edge", 5);
    std::memcpy(second - 7, "runs on", 7);
    const std::string longer(PluginWarnings::kLongest + 100, 'x');
    const struct {
        const char* what;
        const char* message;
        std::optional<std::string> kept;
    } cases[] = {
        {"a message", "the text does not fit", "the text does not fit"},
        {"ending on a page's last byte", first - 5, "edge"},
        {"running into unreadable memory", second - 7, std::nullopt},
        {"no address", nullptr, std::nullopt},
        {"longer than the host takes", longer.c_str(), longer.substr(0, PluginWarnings::kLongest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        const RunOutcome ran = RunStart([&c](FilterRecord& r) {
            ScriptedPlugin::Warn(r, c.message);
            return FilterResult(FILTER_OK);
        });
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ran.result, FILTER_OK);
        if (c.kept) {
            EXPECT_THAT(ran.warnings, ElementsAre(*c.kept));
        } else {
            EXPECT_TRUE(ran.warnings.empty());
            EXPECT_THAT(said, HasSubstr("): the message is not readable text"));
        }
    }
    munmap(pages, 4 * page);
}

}  // namespace
}  // namespace FilterHost::Testing
