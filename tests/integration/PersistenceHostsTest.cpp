// The framework's persistence (recorded actions, the descriptor registry, the parameter block)
// over both descriptor hosts: the framework's fake, which its own tests configure to fail, and
// the host program's real services, handles and suites. The same tests run on each, so the fake
// cannot come to answer what the host does not.
#include "OVHostPS/Testing/FakeDescriptorHost.h"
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
#include "FilterHost/Testing/TempFolder.h"
#include "OVHostPS/CurrentCall.h"
#include "OVHostPS/HostLock.h"
#include "OVHostPS/Persistence/ActionDescriptorIO.h"
#include "OVHostPS/Persistence/ParameterBlock.h"
#include "OVHostPS/Persistence/RegistryDescriptorIO.h"
#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::FourCC;
using OV::Host::Param::Parameters;
using OV::Host::Param::ParamFlags;

constexpr const char* kKey = "Orvane Zindle";

// One session of the framework's fake host. Its registry outlives the session in a Store, as
// far as its entries were registered persistent.
class FakeSession {
public:
    using Store = std::map<std::string, FakeDescriptor>;

    explicit FakeSession(Store& store) : store_(store) {
        host.registry = store;
        for (const auto& entry : store)
            host.persistentKeys.insert(entry.first);
    }
    FilterRecord& Record() { return host.record; }
    FilterDescriptorParameters& Descriptors() { return host.descriptorParameters; }
    // The host's end of a run whose output is in place.
    void Commit() {
        store_.clear();
        for (const std::string& key : host.persistentKeys)
            if (host.registry.count(key))
                store_[key] = host.registry.at(key);
    }
    // What the host found wrong: calls without the lock, suites or tokens not given back,
    // handles left behind besides the descriptor and the parameter block.
    std::vector<std::string> Problems() const {
        std::vector<std::string> problems;
        if (host.unlockedCalls != 0)
            problems.emplace_back("host calls made without the host lock");
        if (!host.AllReturned())
            problems.emplace_back("a suite, token or descriptor was not given back");
        for (FilterHandle handle : host.liveHandles)
            if (handle != host.descriptorParameters.descriptor && handle != host.record.parameters)
                problems.emplace_back("a handle was left behind");
        return problems;
    }

    FakeDescriptorHost host;

private:
    Store& store_;
};

// One session of the host program: its handles, descriptor procedures and suites over a
// registry folder, the Store.
class RealSession {
public:
    using Store = FilterHost::Testing::TempFolder;

    explicit RealSession(Store& store) : registry_(store.Path(), log_) {
        suites_.Register(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION,
                         FilterHost::ActionDescriptorSuite::Table());
        suites_.Register(FILTER_ACTION_REFERENCE_SUITE, FILTER_ACTION_REFERENCE_VERSION,
                         FilterHost::ActionReferenceSuite::Table());
        suites_.Register(FILTER_ACTION_CONTROL_SUITE, FILTER_ACTION_CONTROL_VERSION,
                         FilterHost::ActionControlSuite::Table());
        suites_.Register(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION,
                         FilterHost::DescriptorRegistrySuite::Table());
        parameters_.version = FILTER_DESCRIPTOR_PARAMETERS_VERSION;
        parameters_.writeDescriptorProcs = procs_.WriteProcs();
        parameters_.readDescriptorProcs = procs_.ReadProcs();
        record_.recordVersion = FILTER_RECORD_VERSION;
        record_.handleProcs = service_.Procs();
        record_.descriptorParameters = &parameters_;
        record_.sSPBasic = suites_.Basic();
        CurrentHostLock = &lock_;
    }
    ~RealSession() { CurrentHostLock = nullptr; }
    RealSession(const RealSession&) = delete;
    RealSession& operator=(const RealSession&) = delete;

    FilterRecord& Record() { return record_; }
    FilterDescriptorParameters& Descriptors() { return parameters_; }
    void Commit() { registry_.Commit(); }
    // What the host found wrong: suites not released, handles left behind besides the
    // descriptor and the parameter block.
    std::vector<std::string> Problems() {
        std::vector<std::string> problems = suites_.TakeProblems();
        std::vector<FilterHandle> kept;
        for (FilterHandle handle : {parameters_.descriptor, record_.parameters})
            if (handle)
                kept.push_back(handle);
        for (const std::string& problem : service_.TakeProblems(kept))
            problems.push_back(problem);
        for (const std::string& problem : descriptors_.EndRun())
            problems.push_back(problem);
        return problems;
    }

private:
    FilterHost::RunStats stats_;
    FilterHost::HostLog log_;
    FilterHost::AllocationBudget budget_{1 << 24, std::nullopt, stats_};
    FilterHost::HandleService service_{budget_, log_};
    FilterHost::PluginHandles handles_{service_, true};
    FilterHost::DescriptorProcs procs_{handles_, log_};
    FilterHost::ActionDescriptorSuite descriptors_{handles_, log_};
    FilterHost::ActionReferenceSuite references_{log_};
    FilterHost::ActionControlSuite control_{descriptors_, references_, log_};
    FilterHost::DescriptorRegistry registry_;
    FilterHost::DescriptorRegistrySuite registrySuite_{registry_, descriptors_, log_};
    FilterHost::SuiteTable suites_{log_};
    FilterHost::ActiveInstance<FilterHost::HandleService> activeHandles_{service_};
    FilterHost::ActiveInstance<FilterHost::DescriptorProcs> activeProcs_{procs_};
    FilterHost::ActiveInstance<FilterHost::ActionDescriptorSuite> activeDescriptors_{descriptors_};
    FilterHost::ActiveInstance<FilterHost::ActionReferenceSuite> activeReferences_{references_};
    FilterHost::ActiveInstance<FilterHost::ActionControlSuite> activeControl_{control_};
    FilterHost::ActiveInstance<FilterHost::DescriptorRegistrySuite> activeRegistry_{registrySuite_};
    FilterHost::ActiveInstance<FilterHost::SuiteTable> activeSuites_{suites_};
    FilterDescriptorParameters parameters_{};
    FilterRecord record_{};
    HostLock lock_;
};

template <class Session>
class PersistenceTest : public ::testing::Test {
protected:
    // Every entry but those in untouched holds what expected holds.
    static void ExpectSame(const Parameters& read, const Parameters& expected, const std::vector<uint64_t>& untouched) {
        for (uint64_t index = 0; index < kAllKindsCount; ++index) {
            const bool changed = std::find(untouched.begin(), untouched.end(), index) == untouched.end();
            EXPECT_EQ(read.entries[index].value == expected.entries[index].value, changed) << index;
        }
    }
    static FilterResult Play(Parameters& set, Session& session, bool byDefault, bool& show) {
        return ActionDescriptorIO::ReadActionDescriptor(set, session.Record(), byDefault, show);
    }
    static FilterResult WriteRegistry(const Parameters& set, Session& session, bool& missing) {
        return RegistryDescriptorIO::WriteRegistryDescriptor(set, session.Record().sSPBasic, kKey, missing);
    }
    static FilterResult ReadRegistry(Parameters& set, Session& session, bool& missing) {
        return RegistryDescriptorIO::ReadRegistryDescriptor(set, session.Record().sSPBasic, kKey, missing);
    }
    // A factor and a colour of 0..32768, whose recorded forms are scaled.
    static Parameters ScaledKinds() {
        Parameters set = AllKinds();
        set.entries[kPlainFloat] = {OV::Host::Param::ParamType::Float, "Factor", FourCC("Tsic"), 0,
                                    ParamFlags::ActionFactor | ParamFlags::RegistryFactor};
        set.entries[kPlainFloat].value.SetFloat(50.0);
        set.entries[kColor].flags = ParamFlags::ActionColor255 | ParamFlags::ActionColor32768 |
                                    ParamFlags::RegistryColor255 | ParamFlags::RegistryColor32768;
        set.entries[kColor].value.SetColor({0.5, -1.0, 1.0});
        return set;
    }
    static void ExpectScaledKindsBack(const Parameters& read) {
        EXPECT_DOUBLE_EQ(read.entries[kPlainFloat].value.AsFloat(), 50.0);
        EXPECT_EQ(read.entries[kColor].value.AsColor(), (OV::Host::Param::Color{0.5, 0.0, 1.0}));  // clamped
    }

    typename Session::Store store;
};

using Hosts = ::testing::Types<FakeSession, RealSession>;
class HostName {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, FakeSession> ? "FakeHost" : "FilterHost";
    }
};
TYPED_TEST_SUITE(PersistenceTest, Hosts, HostName);

TYPED_TEST(PersistenceTest, EveryKindRoundTripsThroughTheRecordedAction) {
    TypeParam session(this->store);
    const Parameters original = AllKinds();
    ASSERT_EQ(ActionDescriptorIO::WriteActionDescriptor(original, session.Record()), FILTER_OK);
    ASSERT_NE(session.Descriptors().descriptor, nullptr);
    EXPECT_EQ(session.Descriptors().recordInfo, FILTER_DIALOG_OPTIONAL);

    session.Descriptors().playInfo = FILTER_DIALOG_REQUIRED;
    Parameters played = original;
    ChangeAll(played);
    bool show = false;
    EXPECT_EQ(this->Play(played, session, false, show), FILTER_OK);
    EXPECT_TRUE(show);
    EXPECT_EQ(session.Descriptors().descriptor, nullptr);  // played, then given back
    this->ExpectSame(played, original, {kUnkeyed, kNotInActions});
    EXPECT_EQ(session.Problems(), std::vector<std::string>());
}

// A second recording disposes of the first descriptor (else the host finds its handle left).
TYPED_TEST(PersistenceTest, RecordingAgainReplacesTheDescriptor) {
    TypeParam session(this->store);
    Parameters changed = AllKinds();
    ChangeAll(changed);
    ASSERT_EQ(ActionDescriptorIO::WriteActionDescriptor(changed, session.Record()), FILTER_OK);
    session.Descriptors().recordInfo = FILTER_DIALOG_REQUIRED;
    const Parameters original = AllKinds();
    ASSERT_EQ(ActionDescriptorIO::WriteActionDescriptor(original, session.Record()), FILTER_OK);
    EXPECT_EQ(session.Descriptors().recordInfo, FILTER_DIALOG_OPTIONAL);
    EXPECT_EQ(session.Problems(), std::vector<std::string>());

    Parameters played = changed;
    bool show = false;
    EXPECT_EQ(this->Play(played, session, false, show), FILTER_OK);
    this->ExpectSame(played, original, {kUnkeyed, kNotInActions});
}

TYPED_TEST(PersistenceTest, ShowDialogFollowsThePlayInformation) {
    struct Case {
        int16_t playInfo;
        bool show;
    };
    for (const Case& c :
         {Case{FILTER_DIALOG_REQUIRED, true}, Case{FILTER_DIALOG_OPTIONAL, false}, Case{FILTER_DIALOG_SILENT, false}}) {
        TypeParam session(this->store);
        Parameters set = AllKinds();
        ASSERT_EQ(ActionDescriptorIO::WriteActionDescriptor(set, session.Record()), FILTER_OK);
        session.Descriptors().playInfo = c.playInfo;
        bool show = !c.show;
        EXPECT_EQ(this->Play(set, session, !c.show, show), FILTER_OK);
        EXPECT_EQ(show, c.show) << c.playInfo;
        EXPECT_EQ(session.Problems(), std::vector<std::string>());
    }
    // Without a descriptor (the filter chosen from the menu) the caller's default holds.
    TypeParam session(this->store);
    session.Descriptors().playInfo = FILTER_DIALOG_SILENT;
    Parameters set = AllKinds();
    for (bool byDefault : {true, false}) {
        bool show = !byDefault;
        EXPECT_EQ(this->Play(set, session, byDefault, show), FILTER_OK);
        EXPECT_EQ(show, byDefault);
    }
    this->ExpectSame(set, AllKinds(), {});
}

TYPED_TEST(PersistenceTest, ScaledFactorsAndColoursRoundTripInActionsAndTheRegistry) {
    TypeParam session(this->store);
    const Parameters set = this->ScaledKinds();
    ASSERT_EQ(ActionDescriptorIO::WriteActionDescriptor(set, session.Record()), FILTER_OK);
    Parameters played = set;
    ChangeAll(played);
    bool show = false;
    ASSERT_EQ(this->Play(played, session, false, show), FILTER_OK);
    this->ExpectScaledKindsBack(played);

    bool missing = true;
    ASSERT_EQ(this->WriteRegistry(set, session, missing), FILTER_OK);
    Parameters read = set;
    ChangeAll(read);
    EXPECT_EQ(this->ReadRegistry(read, session, missing), FILTER_OK);
    EXPECT_FALSE(missing);
    this->ExpectScaledKindsBack(read);
    EXPECT_EQ(session.Problems(), std::vector<std::string>());
}

TYPED_TEST(PersistenceTest, LastUsedValuesOutliveTheSessionInTheRegistry) {
    const Parameters original = AllKinds();
    {
        TypeParam session(this->store);
        Parameters read = original;
        bool missing = false;
        EXPECT_EQ(this->ReadRegistry(read, session, missing), FILTER_ERR_NO_ENTRY);
        EXPECT_TRUE(missing);  // nothing registered yet: the caller keeps its set
        this->ExpectSame(read, original, {});

        ASSERT_EQ(this->WriteRegistry(original, session, missing), FILTER_OK);
        EXPECT_FALSE(missing);
        EXPECT_EQ(session.Problems(), std::vector<std::string>());
        session.Commit();  // as the host does once the run's output is in place
    }
    TypeParam next(this->store);
    Parameters read = original;
    ChangeAll(read);
    bool missing = true;
    EXPECT_EQ(this->ReadRegistry(read, next, missing), FILTER_OK);
    EXPECT_FALSE(missing);
    this->ExpectSame(read, original, {kUnkeyed});
    EXPECT_EQ(next.Problems(), std::vector<std::string>());
}

TYPED_TEST(PersistenceTest, TheParameterBlockLivesInAHostHandle) {
    TypeParam session(this->store);
    const Parameters original = AllKinds();
    Parameters changed = original;
    ChangeAll(changed);
    Parameters read = changed;
    ParameterBlock::ReadParameterBlock(read, session.Record());  // no block yet: nothing read
    this->ExpectSame(read, changed, {});

    ASSERT_EQ(ParameterBlock::WriteParameterBlock(original, session.Record()), FILTER_OK);
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(original, session.Record()), FILTER_OK);  // in place
    ParameterBlock::ReadParameterBlock(read, session.Record());
    this->ExpectSame(read, original, {kUnkeyed});
    EXPECT_EQ(session.Problems(), std::vector<std::string>());
}

}  // namespace
