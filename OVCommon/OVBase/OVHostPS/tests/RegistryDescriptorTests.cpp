/*
 * Checks that parameter sets are kept in the host's descriptor registry and that the document
 * resolution is queried through the host's action suites. Registry tests write a set under one
 * key, inspect the descriptor the fake host stored, and read it back; others make the host fail at
 * a chosen step. Two answers matter: the status, and the missing flag, which tells the caller that
 * the registry could not serve it. The fixtures check after each test that suites and descriptors
 * were returned and that the host lock was held.
 */
#include "OVHostPS/Testing/FakeDescriptorHost.h"
#include "OVHostPS/Testing/SampleSets.h"

#include "OVHostPS/Persistence/DocumentResolution.h"
#include "OVHostPS/Persistence/RegistryDescriptorIO.h"
#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::FourCC;
using OV::Host::Param::Parameters;
using OV::Host::Param::ParamFlags;

constexpr const char* kKey = "Orvane Zindle";

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(host.unlockedCalls, 0) << "host calls made without the host lock";
        EXPECT_TRUE(host.AllReturned()) << "a suite or descriptor was not given back";
    }

    FilterResult Write(const Parameters& set, bool& missing) {
        return RegistryDescriptorIO::WriteRegistryDescriptor(set, &host.basic, kKey, missing);
    }
    FilterResult Read(Parameters& set, bool& missing) {
        return RegistryDescriptorIO::ReadRegistryDescriptor(set, &host.basic, kKey, missing);
    }

    FakeDescriptorHost host;
};

TEST_F(RegistryTest, EveryKindRoundTripsPersistentlyIncludingEntriesLeftOutOfActions) {
    const Parameters original = AllKinds();
    // Starts as the opposite of the expected answer, so the call has to write it.
    bool missing = true;
    ASSERT_EQ(Write(original, missing), FILTER_OK);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(host.persistentKeys.count(kKey));
    const FakeDescriptor& stored = host.registry.at(kKey);
    // Two entries stay out: the custom kind and the one without a key.
    EXPECT_EQ(stored.items.size(), 13u);
    EXPECT_TRUE(stored.Find(FourCC("Tsio")));
    EXPECT_EQ(stored.Find(FourCC("Tsii"))->text, "Wörld");

    Parameters read = original;
    ChangeAll(read);
    missing = true;
    EXPECT_EQ(Read(read, missing), FILTER_OK);
    EXPECT_FALSE(missing);
    for (uint64_t index = 0; index < kAllKindsCount; ++index)
        EXPECT_EQ(read.entries[index].value == original.entries[index].value, index != kUnkeyed) << index;
}

TEST_F(RegistryTest, FactorAndIntegerColoursFollowTheRegistryBits) {
    Parameters set = AllKinds();
    // The factor is left at its default, with which 50 is stored as 0.5 and read back as 50.
    set.entries[kPlainFloat] = {OV::Host::Param::ParamType::Float, "Factor", FourCC("Tsic"), 0,
                                ParamFlags::ActionFactor | ParamFlags::RegistryFactor};
    set.entries[kPlainFloat].value.SetFloat(50.0);
    // Both integer colour scales are requested, and the registry must follow its own bit. With
    // 32768 as full scale, 0.5 becomes 16384 and 0.25 becomes 8192, while 1.5 is limited to 1.0
    // and becomes 32768.
    set.entries[kColor].flags = ParamFlags::RegistryColor32768 | ParamFlags::ActionColor255;
    set.entries[kColor].value.SetColor({0.5, 1.5, 0.25});
    bool missing = true;
    ASSERT_EQ(Write(set, missing), FILTER_OK);
    const FakeDescriptor& stored = host.registry.at(kKey);
    EXPECT_DOUBLE_EQ(stored.Find(FourCC("Tsic"))->number, 0.5);
    const FakeDescriptor& color = *stored.Find(FourCC("Tsik"))->object;
    EXPECT_EQ(color.Find(FILTER_KEY_RED)->integer, 16384);
    EXPECT_EQ(color.Find(FILTER_KEY_GREEN)->integer, 32768);
    EXPECT_EQ(color.Find(FILTER_KEY_BLUE)->integer, 8192);

    Parameters read = set;
    ChangeAll(read);
    ASSERT_EQ(Read(read, missing), FILTER_OK);
    EXPECT_DOUBLE_EQ(read.entries[kPlainFloat].value.AsFloat(), 50.0);
    EXPECT_EQ(read.entries[kColor].value.AsColor(), (OV::Host::Param::Color{0.5, 1.0, 0.25}));
}

TEST(RegistrySuitesMissing, StaysTrueWhileTheRegistryCannotBeUsed) {
    struct Case {
        const char* what;
        std::function<void(FakeDescriptorHost&)> setUp;
        FilterResult writeStatus;
        FilterResult readStatus;
    };
    // Read and write can fail differently for one cause. When no descriptor can be made, the write
    // reports a memory error, while the read gets as far as finding no entry; a failing lookup
    // leaves the write unaffected.
    const std::vector<Case> cases = {
        {"no registry suite", [](FakeDescriptorHost& h) { h.missingSuites.insert(FILTER_DESCRIPTOR_REGISTRY_SUITE); },
         FILTER_ERR_SUITE_MISSING, FILTER_ERR_SUITE_MISSING},
        {"no descriptor suite", [](FakeDescriptorHost& h) { h.missingSuites.insert(FILTER_ACTION_DESCRIPTOR_SUITE); },
         FILTER_ERR_SUITE_MISSING, FILTER_ERR_SUITE_MISSING},
        {"descriptor cannot be made", [](FakeDescriptorHost& h) { h.makeFails = true; }, FILTER_ERR_MEMORY,
         FILTER_ERR_NO_ENTRY},
        {"lookup fails", [](FakeDescriptorHost& h) { h.registryGetResult = -1234; }, FILTER_OK, -1234},
        {"nothing registered", [](FakeDescriptorHost&) {}, FILTER_OK, FILTER_ERR_NO_ENTRY},
        {"registration refused", [](FakeDescriptorHost& h) { h.registerResult = FILTER_ERR_HOST_CAPABILITY; },
         FILTER_ERR_HOST_CAPABILITY, FILTER_ERR_NO_ENTRY},
    };
    for (const Case& c : cases) {
        FakeDescriptorHost host;
        c.setUp(host);
        Parameters set = AllKinds();
        bool missing = false;
        // The read comes first because a successful write would register an entry for it to find.
        EXPECT_EQ(RegistryDescriptorIO::ReadRegistryDescriptor(set, &host.basic, kKey, missing), c.readStatus)
            << c.what;
        EXPECT_TRUE(missing) << c.what;
        // Preset to the opposite of what the write should report: true where it succeeds, false
        // where it fails.
        missing = c.writeStatus == FILTER_OK;
        EXPECT_EQ(RegistryDescriptorIO::WriteRegistryDescriptor(set, &host.basic, kKey, missing), c.writeStatus)
            << c.what;
        EXPECT_EQ(missing, c.writeStatus != FILTER_OK) << c.what;
        EXPECT_TRUE(host.AllReturned()) << c.what;
        EXPECT_EQ(host.unlockedCalls, 0) << c.what;
    }
}

TEST_F(RegistryTest, WithoutABasicSuiteOrWithAnEmptyAnswer) {
    bool missing = false;
    Parameters set = AllKinds();
    EXPECT_EQ(RegistryDescriptorIO::ReadRegistryDescriptor(set, nullptr, kKey, missing), FILTER_ERR_HOST_CAPABILITY);
    EXPECT_TRUE(missing);
    missing = false;
    EXPECT_EQ(RegistryDescriptorIO::WriteRegistryDescriptor(set, nullptr, kKey, missing), FILTER_ERR_HOST_CAPABILITY);
    EXPECT_TRUE(missing);

    // A registry that answers "nothing" without an error: no fallback, nothing read.
    host.registryGetResult = FILTER_OK;
    missing = false;
    // The status alone cannot tell this case from a real read; missing does.
    EXPECT_EQ(Read(set, missing), FILTER_OK);
    EXPECT_TRUE(missing);
    EXPECT_EQ(set.entries[kInt].value, AllKinds().entries[kInt].value);
}

TEST_F(RegistryTest, ARegisteredDescriptorIsInUseEvenWithKeysAbsent) {
    // Two of the keys are present. Their values are taken and the rest of the set keeps what it
    // had, so a status of no entry does not mean that nothing was read.
    host.registry[kKey] = FakeDescriptor().Integer(FourCC("Tsia"), 5).Text(FourCC("Tsih"), "stored");
    Parameters set = AllKinds();
    bool missing = true;
    EXPECT_EQ(Read(set, missing), FILTER_ERR_NO_ENTRY);  // the last get found nothing
    EXPECT_FALSE(missing);
    EXPECT_EQ(set.entries[kInt].value.AsInt(), 5);
    EXPECT_EQ(set.entries[kString].value.text, "stored");
    EXPECT_EQ(set.entries[kPoint].value, AllKinds().entries[kPoint].value);
}

TEST_F(RegistryTest, EnumerationsOfAnotherTypeAndObjectsOfAnotherClassAreIgnored) {
    FakeDescriptor point;
    point.Float(FILTER_KEY_HORIZONTAL, 1.0).Float(FILTER_KEY_VERTICAL, 2.0);
    // The enumeration has a foreign type and the colour key holds a point, so both are skipped.
    // The last object has the class its entry expects and is read, which shows that the mismatch,
    // not the object form, causes the refusal.
    host.registry[kKey] = FakeDescriptor()
                              .Enumerated(FourCC("Tsij"), FourCC("Othr"), FourCC("Tsi1"))
                              .Object(FourCC("Tsik"), FILTER_CLASS_POINT, point)
                              .Object(FourCC("Tsil"), FILTER_CLASS_POINT, point);
    Parameters set = AllKinds();
    bool missing = true;
    Read(set, missing);
    EXPECT_EQ(set.entries[kChoice].value.AsInt(), 1);
    EXPECT_EQ(set.entries[kColor].value, AllKinds().entries[kColor].value);
    EXPECT_EQ(set.entries[kPoint].value.AsPoint(), (OV::Host::Param::Point{1.0, 2.0}));
}

// Nothing registered, so the caller is told to keep the set elsewhere.
TEST_F(RegistryTest, AFailingPutEndsTheWriteAndNothingIsRegistered) {
    // The host's own error code has to come back unchanged, and a partly filled descriptor must
    // not be registered.
    host.failingKey = FourCC("Tsib");
    host.failingResult = -4321;
    bool missing = false;
    EXPECT_EQ(Write(AllKinds(), missing), -4321);
    EXPECT_TRUE(missing);
    EXPECT_TRUE(host.registry.empty());
}

class DocumentResolutionTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(host.unlockedCalls, 0);
        EXPECT_TRUE(host.AllReturned());
    }
    FakeDescriptorHost host;
};

TEST_F(DocumentResolutionTest, AnswersOfEachTypeAndWithoutAnAnswer) {
    FakeItem unit = FakeItem::Of(0, FILTER_TYPE_UNIT_FLOAT);
    unit.unit = FILTER_UNIT_DENSITY;
    unit.number = 300.0;
    FakeItem plain = FakeItem::Of(0, FILTER_TYPE_FLOAT);
    plain.number = 150.0;
    FakeItem other = FakeItem::Of(0, FILTER_TYPE_INTEGER);
    other.integer = 600;
    struct Case {
        std::optional<FakeItem> answer;
        double resolution;
        FilterFourCC unit;
    };
    for (const Case& c : {Case{unit, 300.0, FILTER_UNIT_DENSITY}, Case{plain, 150.0, 0}, Case{other, 72.0, 0},
                          Case{std::nullopt, 72.0, 0}}) {
        host.resolution = c.answer;
        // The caller's starting value has to survive an answer that cannot be used. An integer 600
        // is ignored and leaves 72, a plain float sets the number, and a unit float sets the unit
        // as well.
        double resolution = 72.0;
        FilterFourCC unitOut = 0;
        DocumentResolution::QueryDocumentResolution(&host.basic, resolution, unitOut);
        EXPECT_EQ(resolution, c.resolution);
        EXPECT_EQ(unitOut, c.unit);
    }
}

TEST_F(DocumentResolutionTest, SuitesAreAcquiredInOrderOnlyWhileThePreviousOneWas) {
    host.resolution = FakeItem::Of(0, FILTER_TYPE_FLOAT);
    // A usable 300 is waiting, so the unchanged 72 proves that the query stopped early.
    host.resolution->number = 300.0;
    host.missingSuites.insert(FILTER_ACTION_CONTROL_SUITE);
    double resolution = 72.0;
    FilterFourCC unit = 0;
    DocumentResolution::QueryDocumentResolution(&host.basic, resolution, unit);
    EXPECT_EQ(resolution, 72.0);
    // The descriptor suite was obtained, the control suite was not, so the reference suite is not
    // asked for; TearDown then checks that the one obtained was released.
    EXPECT_EQ(host.acquired.count(FILTER_ACTION_REFERENCE_SUITE), 0u);
    EXPECT_EQ(host.acquired[FILTER_ACTION_DESCRIPTOR_SUITE], 1);

    DocumentResolution::QueryDocumentResolution(nullptr, resolution, unit);
    EXPECT_EQ(resolution, 72.0);
}

}  // namespace
