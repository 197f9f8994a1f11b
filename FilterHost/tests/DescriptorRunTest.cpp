// The descriptor services in a run of the host: playback, recording, the registry across two
// host sessions, the resolution query, and hosts without descriptors or registry.
#include "FilterHost/Services/ClassicHandle.h"
#include "FilterHost/Suites/DescriptorServices.h"
#include "FilterHost/Testing/DescriptorHarness.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

namespace FilterHost::Testing {
namespace {

// What the scripted plug-in saw in its start stage.
struct Seen {
    bool parameters = false;
    // Stays -1 if the record has no descriptor parameters, since Play returns before it reads the
    // field.
    int16_t playInfo = -1;
    bool handle = false;
    std::vector<FilterFourCC> keys;
    // The value of the last integer key met; earlier ones are overwritten.
    int32_t integer = 0;
    double resolution = 0;
    // The ZnFs value of the registry entry, or 0 if there is no entry or the suites to read it are
    // not there.
    int32_t registered = 0;
    // This and the next field hold the result code of acquiring the suite, not a yes or no:
    // FILTER_OK means that it is offered.
    int32_t descriptorSuite = 0;
    int32_t registrySuite = 0;
};

// Disposes as a plug-in does: with the host's handle services, else the classic memory manager.
void Dispose(const FilterRecord& r, FilterHandle handle) {
    // A handle has to go back to the allocator that made it. Without the handle services the host
    // hands out classic handles, so the choice here must match the host's.
    if (r.handleProcs)
        r.handleProcs->disposeProc(handle);
    else
        ClassicHandle::Dispose(handle);
}

// Reads the played-back descriptor as a plug-in does: every key, the integers among them.
void Play(FilterRecord& r, Seen& seen, bool dispose) {
    FilterDescriptorParameters* p = r.descriptorParameters;
    seen.parameters = p != nullptr;
    if (!p)
        return;
    // Both fields are noted before the null check, so a test can tell a host without parameters
    // from one that passes parameters but no descriptor.
    seen.playInfo = p->playInfo;
    seen.handle = p->descriptor != nullptr;
    if (!p->descriptor)
        return;
    FilterReadDescriptor token = p->readDescriptorProcs->openReadDescriptorProc(p->descriptor, nullptr);
    FilterFourCC key = 0, type = 0;
    int32_t flags = 0;
    // Each call moves on to the next key and returns zero after the last one. The value getter
    // works on the key just reached, so it must be called before the next getKeyProc.
    while (p->readDescriptorProcs->getKeyProc(token, &key, &type, &flags)) {
        seen.keys.push_back(key);
        if (type == FILTER_TYPE_INTEGER)
            p->readDescriptorProcs->getIntegerProc(token, &seen.integer);
    }
    // The reader works on the handle, so it is closed before the handle is disposed.
    p->readDescriptorProcs->closeReadDescriptorProc(token);
    if (dispose) {
        Dispose(r, p->descriptor);
        // Cleared so that nobody uses the old handle: Record disposes whatever it finds in this
        // field, and a leftover pointer would be disposed twice.
        p->descriptor = nullptr;
    }
}

// The document resolution query and the registry read of the plug-in's start stage.
void Query(FilterRecord& r, Seen& seen) {
    const FilterBasicSuite& basic = *r.sSPBasic;
    const void* table = nullptr;
    seen.registrySuite =
        basic.acquireSuite(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION, &table);
    const auto* registry = static_cast<const FilterDescriptorRegistrySuite*>(table);
    // One table variable serves all the acquisitions, so the null check below relies on a failed
    // call clearing it: without the descriptor suite, it held the registry's table just before.
    seen.descriptorSuite = basic.acquireSuite(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION, &table);
    const auto* descriptors = static_cast<const FilterActionDescriptorSuite*>(table);
    if (descriptors) {
        basic.acquireSuite(FILTER_ACTION_REFERENCE_SUITE, FILTER_ACTION_REFERENCE_VERSION, &table);
        const auto* references = static_cast<const FilterActionReferenceSuite*>(table);
        basic.acquireSuite(FILTER_ACTION_CONTROL_SUITE, FILTER_ACTION_CONTROL_VERSION, &table);
        const auto* control = static_cast<const FilterActionControlSuite*>(table);
        FilterActionReference reference = nullptr;
        references->make(&reference);
        // A reference names the wanted thing first and its container after it: the resolution
        // property, then the target document.
        references->putProperty(reference, FILTER_CLASS_PROPERTY, FILTER_KEY_RESOLUTION);
        references->putEnumerated(reference, FILTER_CLASS_DOCUMENT, FILTER_TYPE_ORDINAL, FILTER_ENUM_TARGET);
        FilterActionDescriptor answer = nullptr;
        if (control->get(&answer, reference) == FILTER_OK) {
            FilterFourCC unit = 0;
            // The unit is fetched only because the call returns it; here just the number is kept.
            descriptors->getUnitFloat(answer, FILTER_KEY_RESOLUTION, &unit, &seen.resolution);
            descriptors->free(answer);
        }
        references->free(reference);
        basic.releaseSuite(FILTER_ACTION_CONTROL_SUITE, FILTER_ACTION_CONTROL_VERSION);
        basic.releaseSuite(FILTER_ACTION_REFERENCE_SUITE, FILTER_ACTION_REFERENCE_VERSION);
        // Nested under the descriptor suite because the entry comes back as a descriptor, which
        // only that suite can read and free.
        if (registry) {
            FilterActionDescriptor last = nullptr;
            if (registry->get("Orvane Zindle", &last) == FILTER_OK) {
                descriptors->getInteger(last, Code("ZnFs"), &seen.registered);
                descriptors->free(last);
            }
        }
        basic.releaseSuite(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION);
    }
    if (registry)
        basic.releaseSuite(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION);
}

// The finish stage: records size into the descriptor parameters and the registry.
void Record(FilterRecord& r, int32_t size) {
    if (FilterDescriptorParameters* p = r.descriptorParameters) {
        FilterWriteDescriptor token = p->writeDescriptorProcs->openWriteDescriptorProc();
        p->writeDescriptorProcs->putIntegerProc(token, Code("ZnFs"), size);
        // The played-back handle may still be there if Play was told not to dispose it. It must go
        // first, because the next call overwrites the field and the handle would be lost.
        if (p->descriptor)
            Dispose(r, p->descriptor);
        p->writeDescriptorProcs->closeWriteDescriptorProc(token, &p->descriptor);
        p->recordInfo = FILTER_DIALOG_OPTIONAL;
    }
    const FilterBasicSuite& basic = *r.sSPBasic;
    const void* table = nullptr;
    if (basic.acquireSuite(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION, &table) != FILTER_OK)
        return;
    const auto* registry = static_cast<const FilterDescriptorRegistrySuite*>(table);
    if (basic.acquireSuite(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION, &table) == FILTER_OK) {
        const auto* descriptors = static_cast<const FilterActionDescriptorSuite*>(table);
        FilterActionDescriptor d = nullptr;
        descriptors->make(&d);
        descriptors->putInteger(d, Code("ZnFs"), size);
        // The last argument, 1, makes the entry persistent, so the next session can read it. The
        // registry keeps its own copy, and d can be freed straight after.
        registry->registerDescriptor("Orvane Zindle", d, 1);
        descriptors->free(d);
        basic.releaseSuite(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION);
    }
    basic.releaseSuite(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION);
}

class DescriptorRunTest : public ::testing::Test {
protected:
    // The script is static and outlives the test, while its lambda refers to locals and members of
    // the fixture. It is reset so that a later test cannot call into them.
    void TearDown() override { ScriptedPlugin::script = nullptr; }

    // One host session on the state folder: start plays back and queries, finish records size.
    Seen Session(int32_t size, std::optional<ActionDescriptor> played = std::nullopt, bool dispose = true) {
        Seen seen;
        ScriptedPlugin::script = [&](int16_t selector, void* record, intptr_t&, int16_t& result) {
            auto& r = *static_cast<FilterRecord*>(record);
            // Set for each selector, so the stages that the script ignores succeed as well.
            result = FILTER_OK;
            if (selector == FILTER_SELECTOR_START) {
                Play(r, seen, dispose);
                Query(r, seen);
            } else if (selector == FILTER_SELECTOR_FINISH) {
                Record(r, size);
            }
        };
        PluginHost host(ScriptedPlugin::Entry, options, log);
        // Host and services are new in each session, so a registry entry can reach the next one
        // only through the state folder.
        DescriptorServices services(host, options, state.Path(), log, std::move(played));
        const RunOutcome outcome = host.Run(doc, false);
        EXPECT_EQ(outcome.result, FILTER_OK);
        // The message after << is evaluated only if the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
        // The run itself only registers. Without this call the persistent entry would not get into
        // the file, and the next session would find nothing.
        services.CommitRegistry();
        recorded = services.Recorded();
        return seen;
    }

    HostOptions options;
    HostLog log;
    TempFolder state;
    Document doc = PatternDocument(4, 4);
    // What the last Session recorded; empty if the plug-in recorded nothing.
    std::optional<ActionDescriptor> recorded;
};

TEST_F(DescriptorRunTest, PlaysBackRecordsAndKeepsTheRegistryForTheNextSession) {
    doc.resolution = 300;
    ActionDescriptor played;
    played.Put(Code("ZnFs"), int32_t(9));
    played.Put(Code("ZnEw"), UnitFloat{FILTER_UNIT_PERCENT, 50});
    const Seen first = Session(12, played);
    EXPECT_EQ(first.playInfo, FILTER_DIALOG_OPTIONAL);
    EXPECT_EQ(first.keys, (std::vector<FilterFourCC>{Code("ZnFs"), Code("ZnEw")}));
    EXPECT_EQ(first.integer, 9);
    EXPECT_EQ(first.resolution, 300.0);
    // The query runs in the start stage and the registration in the finish stage, so a session
    // sees what an earlier one left, not its own entry.
    EXPECT_EQ(first.registered, 0) << "nothing registered yet";
    ActionDescriptor expected;
    expected.Put(Code("ZnFs"), int32_t(12));
    // The recording replaces the played-back descriptor and is not merged with it: ZnEw is gone,
    // and ZnFs is 12, no longer 9.
    EXPECT_EQ(recorded, expected);

    // This session registers 13, but only after its query, so it reads the 12 of the first. No
    // descriptor is passed, so there is nothing to play back.
    const Seen second = Session(13);
    EXPECT_EQ(second.registered, 12) << "the last session's persistent entry";
    EXPECT_TRUE(second.handle) << "no --play and no dialog: an empty descriptor";
    EXPECT_TRUE(second.keys.empty());
}

TEST_F(DescriptorRunTest, WithTheDialogAndNoActionThereIsNothingToPlay) {
    options.dialog = true;
    const Seen seen = Session(1);
    EXPECT_TRUE(seen.parameters);
    EXPECT_EQ(seen.playInfo, FILTER_DIALOG_REQUIRED);
    EXPECT_FALSE(seen.handle);
}

TEST_F(DescriptorRunTest, APlayedBackHandleThePlugInLeavesIsTheHostsToDisposeAndNotARecording) {
    ActionDescriptor played;
    played.Put(Code("ZnFs"), int32_t(1));
    FilterHandle left = nullptr;
    ScriptedPlugin::script = [&](int16_t selector, void* record, intptr_t&, int16_t& result) {
        auto& r = *static_cast<FilterRecord*>(record);
        result = FILTER_OK;
        // The script notes the handle and neither disposes it nor clears the field, as a plug-in
        // that ignores playback would.
        if (selector == FILTER_SELECTOR_START)
            left = r.descriptorParameters->descriptor;
    };
    PluginHost host(ScriptedPlugin::Entry, options, log);
    DescriptorServices services(host, options, state.Path(), log, played);
    EXPECT_EQ(host.Run(doc, false).result, FILTER_OK);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(host.Problems().empty()) << "kept by design, not a leak";
    // The pointer is stale by now. It serves only as a value to ask the host about; the test does
    // not read through it.
    EXPECT_FALSE(host.Handles().Owns(left)) << "disposed by the host after the run";
    EXPECT_FALSE(services.Recorded());
}

TEST_F(DescriptorRunTest, HostsWithoutDescriptorsOrRegistryOfferNeither) {
    // The two features are independent: the registry suite is still offered here. Record cannot
    // build a descriptor without the other suite, however, so this session registers nothing.
    options.without = {HostFeature::Descriptors};
    Seen seen = Session(5);
    EXPECT_FALSE(seen.parameters);
    EXPECT_EQ(seen.descriptorSuite, FILTER_ERR_SUITE_MISSING);
    EXPECT_EQ(seen.registrySuite, FILTER_OK);
    EXPECT_FALSE(recorded);

    options.without = {HostFeature::Registry};
    seen = Session(6);
    EXPECT_TRUE(seen.parameters);
    EXPECT_EQ(seen.descriptorSuite, FILTER_OK);
    EXPECT_EQ(seen.registrySuite, FILTER_ERR_SUITE_MISSING);
    // Holds for both sessions: the first had no descriptor to register, the second no registry.
    EXPECT_FALSE(std::filesystem::exists(state / "registry.json"));
}

TEST_F(DescriptorRunTest, WithoutHandleServicesTheHandlesAreClassic) {
    options.without = {HostFeature::HandleProcs};
    ActionDescriptor played;
    played.Put(Code("ZnFs"), int32_t(4));
    Seen seen;
    // Play leaves the classic handle in place, and Record disposes it before it stores its own.
    // One handle thus goes from the host to the plug-in and the next one back: 4 is read and 8 is
    // recorded.
    ScriptedPlugin::script = [&](int16_t selector, void* record, intptr_t&, int16_t& result) {
        auto& r = *static_cast<FilterRecord*>(record);
        result = FILTER_OK;
        if (selector == FILTER_SELECTOR_START)
            Play(r, seen, false);
        else if (selector == FILTER_SELECTOR_FINISH)
            Record(r, 8);
    };
    PluginHost host(ScriptedPlugin::Entry, options, log);
    DescriptorServices services(host, options, state.Path(), log, played);
    EXPECT_EQ(host.Run(doc, false).result, FILTER_OK);
    EXPECT_EQ(seen.integer, 4);
    ASSERT_TRUE(services.Recorded());
    EXPECT_EQ(*services.Recorded()->Find(Code("ZnFs")), ActionDescriptor::Value(int32_t(8)));
    EXPECT_TRUE(host.Problems().empty());
}

}  // namespace
}  // namespace FilterHost::Testing
