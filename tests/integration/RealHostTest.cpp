// The settings through the host program's own descriptor services, handles and suites, as the
// plug-in meets them in a run.
#include "OVHostPS/Testing/SampleSets.h"

#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Descriptors/DescriptorProcs.h"
#include "FilterHost/Descriptors/DescriptorRegistry.h"
#include "FilterHost/Services/AllocationBudget.h"
#include "FilterHost/Services/HandleService.h"
#include "FilterHost/Suites/ActionControlSuite.h"
#include "FilterHost/Suites/ActionDescriptorSuite.h"
#include "FilterHost/Suites/ActionReferenceSuite.h"
#include "FilterHost/Suites/DescriptorRegistrySuite.h"
#include "FilterHost/Suites/SuiteTable.h"
#include "OVHostPS/CurrentCall.h"
#include "OVHostPS/HostLock.h"
#include "OVHostPS/Persistence/ActionDescriptorIO.h"
#include "OVHostPS/Persistence/ParameterBlock.h"
#include "OVHostPS/Persistence/RegistryDescriptorIO.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::Parameters;
using namespace FilterHost;

// Writing and reading must use the same key, or the second session would not find what the first
// one stored.
constexpr const char* kKey = "Orvane Zindle";

// One host session: its handles, descriptor procedures and suites over a registry folder.
struct Session {
    // Fills in the record the way the plug-in side receives it: handle procedures, descriptor
    // parameters and the basic suite, through which the registered suites are reached. The members
    // are already built here, so their addresses can be handed out.
    explicit Session(const fs::path& folder) : registry(folder, log) {
        suites.Register(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION,
                        ActionDescriptorSuite::Table());
        suites.Register(FILTER_ACTION_REFERENCE_SUITE, FILTER_ACTION_REFERENCE_VERSION, ActionReferenceSuite::Table());
        suites.Register(FILTER_ACTION_CONTROL_SUITE, FILTER_ACTION_CONTROL_VERSION, ActionControlSuite::Table());
        suites.Register(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION,
                        DescriptorRegistrySuite::Table());
        parameters.version = FILTER_DESCRIPTOR_PARAMETERS_VERSION;
        parameters.writeDescriptorProcs = procs.WriteProcs();
        parameters.readDescriptorProcs = procs.ReadProcs();
        record.recordVersion = FILTER_RECORD_VERSION;
        record.handleProcs = service.Procs();
        record.descriptorParameters = &parameters;
        record.sSPBasic = suites.Basic();
        // A global pointer, so sessions must not overlap: a second one would replace it, and
        // whichever ended first would clear it for the other.
        CurrentHostLock = &lock;
    }
    ~Session() { CurrentHostLock = nullptr; }

    // What the host found wrong: suites not released, handles left behind.
    std::vector<std::string> Problems() {
        // Gathers reports from three services into one list, so a test can compare it with an
        // empty vector. It ends the descriptors' run, so call it after the last use of the
        // session's descriptors.
        std::vector<std::string> problems = suites.TakeProblems();
        std::vector<FilterHandle> kept;
        // Handles that the record still refers to are held on purpose, such as a parameter block
        // after a write, so they are passed on as kept; null ones are skipped.
        for (FilterHandle handle : {parameters.descriptor, record.parameters})
            if (handle)
                kept.push_back(handle);
        for (const std::string& problem : service.TakeProblems(kept))
            problems.push_back(problem);
        for (const std::string& problem : descriptors.EndRun())
            problems.push_back(problem);
        return problems;
    }

    // The order of the members matters: later ones are built from earlier ones, for example the
    // budget from stats, the handle service from the budget and the suites from the handles.
    // Destruction runs in reverse, so a service outlives what was built on it.
    RunStats stats;
    HostLog log;
    AllocationBudget budget{1 << 24, std::nullopt, stats};
    HandleService service{budget, log};
    PluginHandles handles{service, true};
    DescriptorProcs procs{handles, log};
    ActionDescriptorSuite descriptors{handles, log};
    ActionReferenceSuite references{log};
    ActionControlSuite control{descriptors, references, log};
    DescriptorRegistry registry;
    DescriptorRegistrySuite registrySuite{registry, descriptors, log};
    SuiteTable suites{log};
    // Declared after the services they refer to, so these are gone before the services are
    // destroyed.
    ActiveInstance<HandleService> activeHandles{service};
    ActiveInstance<DescriptorProcs> activeProcs{procs};
    ActiveInstance<ActionDescriptorSuite> activeDescriptors{descriptors};
    ActiveInstance<ActionReferenceSuite> activeReferences{references};
    ActiveInstance<ActionControlSuite> activeControl{control};
    ActiveInstance<DescriptorRegistrySuite> activeRegistry{registrySuite};
    ActiveInstance<SuiteTable> activeSuites{suites};
    // Value-initialised, so both the descriptor and the parameter handle start null until a write
    // sets them.
    FilterDescriptorParameters parameters{};
    FilterRecord record{};
    HostLock lock;
};

class RealHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("real-host-" + std::to_string(::getpid()));
        // A folder left under the same process id could hold an old registry, which would let a
        // read succeed without a write.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Compares entry by entry after a read into a set that ChangeAll has altered. Entries listed
    // in untouched must still differ from the expected ones, which proves that the read skipped
    // them; the others must be equal again.
    static void ExpectSame(const Parameters& read, const Parameters& expected, std::vector<uint64_t> untouched) {
        for (uint64_t index = 0; index < kAllKindsCount; ++index) {
            // True when the index is not in the list, so the read should have restored it. For
            // kUnkeyed in the list it is false, and the equality below must be false too.
            bool changed = std::find(untouched.begin(), untouched.end(), index) == untouched.end();
            EXPECT_EQ(read.entries[index].value == expected.entries[index].value, changed) << index;
        }
    }

    fs::path folder;
};

TEST_F(RealHostTest, EveryKindRoundTripsThroughTheRecordedAction) {
    Session session(folder);
    const Parameters original = AllKinds();
    ASSERT_EQ(ActionDescriptorIO::WriteActionDescriptor(original, session.record), FILTER_OK);
    ASSERT_NE(session.parameters.descriptor, nullptr);
    EXPECT_EQ(session.parameters.recordInfo, FILTER_DIALOG_OPTIONAL);

    // Asks for the dialog during playback, which the read must report by setting show; show starts
    // false so that the change is visible.
    session.parameters.playInfo = FILTER_DIALOG_REQUIRED;
    Parameters played = original;
    // Without this the set would already equal the original, and a read that did nothing would
    // pass.
    ChangeAll(played);
    bool show = false;
    EXPECT_EQ(ActionDescriptorIO::ReadActionDescriptor(played, session.record, false, show), FILTER_OK);
    EXPECT_TRUE(show);
    // Reading uses up the descriptor and leaves the field null, so Problems has no descriptor to
    // count as kept.
    EXPECT_EQ(session.parameters.descriptor, nullptr);
    ExpectSame(played, original, {kUnkeyed, kNotInActions});
    EXPECT_EQ(session.Problems(), std::vector<std::string>());
}

TEST_F(RealHostTest, LastUsedValuesOutliveTheSessionInTheRegistry) {
    const Parameters original = AllKinds();
    {
        // The inner scope destroys the first session before the next is built, so the values can
        // only come through the folder.
        Session session(folder);
        // Starts as the opposite of the expected result, so the call has to set it.
        bool missing = true;
        ASSERT_EQ(RegistryDescriptorIO::WriteRegistryDescriptor(original, session.record.sSPBasic, kKey, missing),
                  FILTER_OK);
        EXPECT_FALSE(missing);
        EXPECT_EQ(session.Problems(), std::vector<std::string>());
        session.registry.Commit();  // as the host does once the run's output is in place
    }
    Session next(folder);
    Parameters read = original;
    ChangeAll(read);
    bool missing = true;
    EXPECT_EQ(RegistryDescriptorIO::ReadRegistryDescriptor(read, next.record.sSPBasic, kKey, missing), FILTER_OK);
    EXPECT_FALSE(missing);
    // Unlike the recorded action, the registry also carries the kNotInActions entry, so only the
    // unkeyed one stays changed.
    ExpectSame(read, original, {kUnkeyed});
    EXPECT_EQ(next.Problems(), std::vector<std::string>());
}

TEST_F(RealHostTest, TheParameterBlockLivesInAHostHandle) {
    Session session(folder);
    const Parameters original = AllKinds();
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(original, session.record), FILTER_OK);
    // The second write meets the handle of the first; the empty Problems list at the end shows
    // that no handle is lost when a block is written again.
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(original, session.record), FILTER_OK);
    Parameters read = original;
    ChangeAll(read);
    // The read returns no result to check, so the comparison below is the evidence that it worked.
    ParameterBlock::ReadParameterBlock(read, session.record);
    ExpectSame(read, original, {kUnkeyed});
    EXPECT_EQ(session.Problems(), std::vector<std::string>());
}

}  // namespace
