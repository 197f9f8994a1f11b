#include "OVHostPS/Testing/FakeDescriptorHost.h"
#include "OVHostPS/Testing/SampleSets.h"

#include "OVHostPS/Persistence/ActionDescriptorIO.h"
#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::FourCC;
using OV::Host::Param::Parameters;
using OV::Host::Param::ParamFlags;

// The test framework builds a new fixture for each test, so failure flags, live handles and opened
// keys do not carry over from one test to the next.
class ActionDescriptorTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(host.unlockedCalls, 0) << "host calls made without the host lock";
        EXPECT_TRUE(host.AllReturned()) << "a suite, token or descriptor was not given back";
    }

    // Returns by value, so the result stays usable after a later write or playback replaces the
    // descriptor in the host's record. A failed write is reported but does not stop the test.
    FakeDescriptor Record(const Parameters& set) {
        EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(set, host.record), FILTER_OK);
        return host.DescriptorIn(host.descriptorParameters.descriptor);
    }
    // Makes a new handle on each call because playback disposes of the one it is given. The
    // default for showing the dialog is false here; tests that need another default call
    // ReadActionDescriptor themselves.
    FilterResult Play(Parameters& set, const FakeDescriptor& descriptor, bool* show = nullptr) {
        host.descriptorParameters.descriptor = host.HandleOf(descriptor);
        bool shown = false;
        FilterResult status = ActionDescriptorIO::ReadActionDescriptor(set, host.record, false, shown);
        if (show)
            *show = shown;
        return status;
    }

    FakeDescriptorHost host;
};

TEST_F(ActionDescriptorTest, EveryKindRoundTripsAndUnstoredEntriesStayOut) {
    const Parameters original = AllKinds();
    FakeDescriptor recorded = Record(original);
    // Keys come in entry order. The entry without a key and the one left out of actions add
    // nothing, which leaves twelve.
    EXPECT_EQ(recorded.Keys(),
              (std::vector<FilterFourCC>{FourCC("Tsia"), FourCC("Tsib"), FourCC("Tsic"), FourCC("Tsid"), FourCC("Tsie"),
                                         FourCC("Tsif"), FourCC("Tsig"), FourCC("Tsih"), FourCC("Tsii"), FourCC("Tsij"),
                                         FourCC("Tsik"), FourCC("Tsil")}));
    EXPECT_EQ(recorded.Find(FourCC("Tsie"))->unit, FILTER_UNIT_ANGLE);
    EXPECT_EQ(recorded.Find(FourCC("Tsif"))->unit, FILTER_UNIT_PIXELS);
    EXPECT_EQ(recorded.Find(FourCC("Tsil"))->classType, FILTER_CLASS_POINT);

    Parameters played = original;
    // With each value changed first, a match after playback can only come from the descriptor.
    ChangeAll(played);
    EXPECT_EQ(Play(played, recorded), FILTER_OK);
    for (uint64_t index = 0; index < kAllKindsCount; ++index) {
        // These two must still differ from the original, since playback had nothing to deliver for
        // them; the others must match it.
        bool untouched = index == kUnkeyed || index == kNotInActions;
        EXPECT_EQ(played.entries[index].value == original.entries[index].value, !untouched) << index;
    }
}

TEST_F(ActionDescriptorTest, RecordingReplacesThePlayedDescriptorAndMakesTheDialogOptional) {
    FilterHandle played = host.HandleOf(FakeDescriptor().Integer(FourCC("Tsia"), 1));
    host.descriptorParameters.descriptor = played;
    // Preset to another value, so the optional setting checked below has to come from the write.
    host.descriptorParameters.recordInfo = FILTER_DIALOG_REQUIRED;
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(AllKinds(), host.record), FILTER_OK);
    // Writing takes over the descriptor it finds in the record and disposes of it; without that,
    // each recording would leak the one before.
    EXPECT_FALSE(host.IsLive(played));
    EXPECT_NE(host.descriptorParameters.descriptor, played);
    EXPECT_EQ(host.descriptorParameters.recordInfo, FILTER_DIALOG_OPTIONAL);
}

TEST_F(ActionDescriptorTest, FactorAndIntegerColoursFollowTheActionBits) {
    Parameters set = AllKinds();
    // With the factor flag a percentage is recorded as a fraction: 50.0 becomes 0.5, and playback
    // multiplies it back.
    set.entries[kPlainFloat] = {OV::Host::Param::ParamType::Float, "Factor", FourCC("Tsic"), 0,
                                ParamFlags::ActionFactor};
    set.entries[kPlainFloat].value.SetFloat(50.0);
    set.entries[kColor].flags = ParamFlags::ActionColor255;
    set.entries[kColor].value.SetColor({0.5, std::nan(""), 2.0});
    FakeDescriptor recorded = Record(set);
    EXPECT_DOUBLE_EQ(recorded.Find(FourCC("Tsic"))->number, 0.5);
    const FakeDescriptor& color = *recorded.Find(FourCC("Tsik"))->object;
    // 0.5 * 255 is 127.5, and the fraction is dropped rather than rounded.
    EXPECT_EQ(color.Find(FILTER_KEY_RED)->integer, 127);
    EXPECT_EQ(color.Find(FILTER_KEY_GREEN)->integer, 0);   // NaN
    EXPECT_EQ(color.Find(FILTER_KEY_BLUE)->integer, 255);  // capped at the scale

    // When both colour bits are set the larger scale wins: 0.5 * 32768 = 16384. Negative
    // components are raised to 0.
    set.entries[kColor].flags = ParamFlags::ActionColor255 | ParamFlags::ActionColor32768;
    set.entries[kColor].value.SetColor({0.5, -1.0, 1.0});
    recorded = Record(set);
    const FakeDescriptor& deep = *recorded.Find(FourCC("Tsik"))->object;
    EXPECT_EQ(deep.Find(FILTER_KEY_RED)->integer, 16384);
    EXPECT_EQ(deep.Find(FILTER_KEY_GREEN)->integer, 0);
    EXPECT_EQ(deep.Find(FILTER_KEY_BLUE)->integer, 32768);

    Parameters played = set;
    ChangeAll(played);
    ASSERT_EQ(Play(played, recorded), FILTER_OK);
    EXPECT_DOUBLE_EQ(played.entries[kPlainFloat].value.AsFloat(), 50.0);
    // Playback divides by the same scale, 16384 / 32768 = 0.5. The green of -1.0 returns as 0.0
    // because it was limited when recorded.
    EXPECT_EQ(played.entries[kColor].value.AsColor(), (OV::Host::Param::Color{0.5, 0.0, 1.0}));
}

// Each failure is switched on alone and off again before the next, on one record that already
// holds a descriptor from the successful first write. That way the failing writes also have an
// earlier descriptor to deal with.
TEST_F(ActionDescriptorTest, WriteFailures) {
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(AllKinds(), host.record), FILTER_OK);

    host.openWriteFails = true;
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(AllKinds(), host.record), FILTER_ERR_NO_DESCRIPTOR);
    host.openWriteFails = false;

    // A result code from the host is passed on as it is, not translated into one of the plug-in's
    // own errors.
    host.failingKey = FourCC("Tsic");
    host.failingResult = -1234;
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(AllKinds(), host.record), -1234);
    // Recording stops at the failing key, but the part written so far still reaches the record:
    // Tsia and Tsib come before Tsic.
    EXPECT_EQ(host.DescriptorIn(host.descriptorParameters.descriptor).Keys(),
              (std::vector<FilterFourCC>{FourCC("Tsia"), FourCC("Tsib")}));
    host.failingKey = 0;

    host.lockHandleFails = true;  // the first text cannot be copied into its handle
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(AllKinds(), host.record), FILTER_ERR_MEMORY);
    // The text itself is missing, and so is the choice that follows it, so a memory failure ends
    // the recording as well.
    EXPECT_FALSE(host.DescriptorIn(host.descriptorParameters.descriptor).Find(FourCC("Tsih")));
    EXPECT_FALSE(host.DescriptorIn(host.descriptorParameters.descriptor).Find(FourCC("Tsij")));
    host.lockHandleFails = false;

    host.newHandleFails = true;
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(AllKinds(), host.record), FILTER_ERR_MEMORY);
    host.newHandleFails = false;

    // A host that passes no descriptor parameters does not record; that counts as success, not as
    // an error.
    host.record.descriptorParameters = nullptr;
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(AllKinds(), host.record), FILTER_OK);
}

TEST_F(ActionDescriptorTest, EmptyTextIsRecordedWithoutLockingItsEmptyHandle) {
    Parameters set = AllKinds();
    set.entries[kString].value.text.clear();
    // Each lock fails from here on, so the successful status below shows that the empty text was
    // stored without one. The second text has to be left out because its characters would need a
    // lock.
    host.lockHandleFails = true;
    set.entries[kString2].key = 0;  // leave only the empty text
    FakeDescriptor recorded;
    EXPECT_EQ(ActionDescriptorIO::WriteActionDescriptor(set, host.record), FILTER_OK);
    host.lockHandleFails = false;
    EXPECT_EQ(host.DescriptorIn(host.descriptorParameters.descriptor).Find(FourCC("Tsih"))->text, "");
}

// Playback takes keys in the descriptor's order, not the set's, and stops at the first one it
// cannot match. Values before that key stay applied; those after it are not read.
TEST_F(ActionDescriptorTest, PlaybackEndsAtTheFirstKeyThatNoEntryTakes) {
    Parameters set = AllKinds();
    FakeDescriptor descriptor;
    descriptor.Integer(FourCC("Tsia"), 1).Integer(FourCC("Zzzz"), 2).Integer(FourCC("Tsib"), 3);
    EXPECT_EQ(Play(set, descriptor), FILTER_OK);  // -19 ends the playback but is not returned
    EXPECT_EQ(set.entries[kInt].value.AsInt(), 1);
    // 7 is the sample value: the 3 delivered for Tsib comes after the unknown key and is not
    // reached.
    EXPECT_EQ(set.entries[kInt2].value.AsInt(), 7);

    const Parameters before = AllKinds();
    set = before;
    FakeDescriptor unknownFirst;
    unknownFirst.Integer(FourCC("Zzzz"), 2).Integer(FourCC("Tsia"), 1);
    EXPECT_EQ(Play(set, unknownFirst), FILTER_OK);
    EXPECT_EQ(set.entries[kInt].value, before.entries[kInt].value);

    // A key of an entry left out of actions is no key of the playback either.
    EXPECT_EQ(Play(set, FakeDescriptor().Integer(FourCC("Tsio"), 1).Integer(FourCC("Tsia"), 1)), FILTER_OK);
    // 9 and 42 are the sample values. Tsio is refused although an entry has that key, and the Tsia
    // behind it is not reached.
    EXPECT_EQ(set.entries[kNotInActions].value.AsInt(), 9);
    EXPECT_EQ(set.entries[kInt].value.AsInt(), 42);
}

TEST_F(ActionDescriptorTest, PlaybackEndsAtAValueThatCannotBeReadAndReturnsTheCloseResult) {
    Parameters set = AllKinds();
    FakeDescriptor descriptor;
    descriptor.Integer(FourCC("Tsia"), 1).Text(FourCC("Tsib"), "not a number").Integer(FourCC("Tsig"), 0);
    // The entry expects a number and gets text. The loop ends there, and the status the host gives
    // on closing the descriptor becomes the result, so this error is visible to the caller while
    // an unknown key is not.
    EXPECT_EQ(Play(set, descriptor), kWrongType);
    EXPECT_EQ(set.entries[kInt].value.AsInt(), 1);
    EXPECT_EQ(set.entries[kInt2].value.AsInt(), 7);
    // Tsig comes after the bad value, so its 0 is not applied.
    EXPECT_TRUE(set.entries[kBool].value.AsBool());
}

TEST_F(ActionDescriptorTest, PlaybackOpensWithTheExpectedKeysAndDisposesTheDescriptor) {
    Parameters set = AllKinds();
    EXPECT_EQ(Play(set, FakeDescriptor()), FILTER_OK);
    ASSERT_EQ(host.openedKeys.size(), 1u);
    // As many keys as a recording of the same set produces, so entries without a key or left out
    // of actions are not announced to the host.
    EXPECT_EQ(host.openedKeys[0].size(), 12u);
    EXPECT_EQ(host.openedKeys[0].front(), FourCC("Tsia"));
    // The pointer is cleared together with the disposal, so the record does not keep a handle that
    // is no longer live.
    EXPECT_EQ(host.descriptorParameters.descriptor, nullptr);
    EXPECT_TRUE(host.liveHandles.empty());
}

TEST_F(ActionDescriptorTest, DistancesInPointsBecomePixelsAtTheDocumentResolution) {
    struct Case {
        // Empty means the host has no resolution to give.
        std::optional<FakeItem> resolution;
        double pixels;
    };
    FakeItem ppi300 = FakeItem::Of(0, FILTER_TYPE_UNIT_FLOAT);
    ppi300.unit = FILTER_UNIT_DENSITY;
    ppi300.number = 300.0;
    FakeItem plain300 = FakeItem::Of(0, FILTER_TYPE_FLOAT);
    plain300.number = 300.0;
    FakeItem textAnswer = FakeItem::Of(0, FILTER_TYPE_TEXT);
    // Pixels = points * resolution / 72. At 300 per inch, 72 points give 300 pixels, whether the
    // answer is a density or a plain number. With no answer, or one that is not a number, 72 per
    // inch is used and the value stays 72.
    for (const Case& c :
         {Case{ppi300, 300.0}, Case{plain300, 300.0}, Case{std::nullopt, 72.0}, Case{textAnswer, 72.0}}) {
        host.resolution = c.resolution;
        Parameters set = AllKinds();
        FakeDescriptor descriptor;
        descriptor.UnitFloat(FourCC("Tsif"), FILTER_UNIT_DISTANCE, 72.0)
            .UnitFloat(FourCC("Tsid"), FILTER_UNIT_DISTANCE, 72.0);
        EXPECT_EQ(Play(set, descriptor), FILTER_OK);
        EXPECT_DOUBLE_EQ(set.entries[kPixelFloat].value.AsFloat(), c.pixels);
        EXPECT_DOUBLE_EQ(set.entries[kPercentFloat].value.AsFloat(), 72.0);  // not a pixel entry
    }
}

// A descriptor the host cannot open still lets the play information say whether the dialog
// shows (with a descriptor and without one, the answers run on both hosts in
// PersistenceHostsTests).
TEST_F(ActionDescriptorTest, ADescriptorTheHostCannotOpenStillFollowsThePlayInformation) {
    struct Case {
        int16_t playInfo;
        bool show;
    };
    host.openReadFails = true;
    for (const Case& c :
         {Case{FILTER_DIALOG_REQUIRED, true}, Case{FILTER_DIALOG_OPTIONAL, false}, Case{FILTER_DIALOG_SILENT, false}}) {
        host.descriptorParameters.playInfo = c.playInfo;
        host.descriptorParameters.descriptor = host.HandleOf(FakeDescriptor());
        Parameters set = AllKinds();
        bool show = !c.show;
        EXPECT_EQ(ActionDescriptorIO::ReadActionDescriptor(set, host.record, !c.show, show), FILTER_OK);
        EXPECT_EQ(show, c.show) << c.playInfo;
    }
    host.openReadFails = false;
}

// Numbers are limited to the entries' ranges (0 to 1000 here); one that is not finite is
// refused, and the entry keeps its value.
TEST_F(ActionDescriptorTest, DeliveredValuesAreLimitedAndNonFiniteOnesRefused) {
    const double huge = 1e300;
    const double inf = std::numeric_limits<double>::infinity();
    Parameters set = AllKinds();
    FakeDescriptor descriptor;
    descriptor.Float(FourCC("Tsic"), huge)
        .UnitFloat(FourCC("Tsid"), FILTER_UNIT_PERCENT, -inf)
        .UnitFloat(FourCC("Tsif"), FILTER_UNIT_DISTANCE, std::nan(""))
        .Integer(FourCC("Tsia"), std::numeric_limits<int32_t>::min())
        .Enumerated(FourCC("Tsij"), FourCC("Tsit"), FourCC("None"))
        .Text(FourCC("Tsih"), "")
        .Object(FourCC("Tsik"), FILTER_CLASS_RGB_COLOR, FakeDescriptor().Float(FILTER_KEY_GREEN, inf));
    EXPECT_EQ(Play(set, descriptor), FILTER_OK);
    EXPECT_EQ(set.entries[kPlainFloat].value.AsFloat(), 1000.0);
    EXPECT_EQ(set.entries[kPercentFloat].value.AsFloat(), 100.0);
    EXPECT_EQ(set.entries[kPixelFloat].value.AsFloat(), 12.0);
    EXPECT_EQ(set.entries[kInt].value.AsInt(), 0);
    EXPECT_EQ(set.entries[kChoice].value.AsInt(), 1);  // an unknown item leaves the choice
    EXPECT_EQ(set.entries[kString].value.text, "");
    EXPECT_EQ(set.entries[kColor].value.AsColor(), (OV::Host::Param::Color{0.25, 0.5, 0.75}));
}

// Unlike a write, which returns a memory error when a lock fails, playback skips the text and
// reports success.
TEST_F(ActionDescriptorTest, TextWhoseHandleCannotBeLockedIsLeftUnchanged) {
    Parameters set = AllKinds();
    host.descriptorParameters.descriptor = host.HandleOf(FakeDescriptor().Text(FourCC("Tsih"), "new"));
    host.lockHandleFails = true;
    bool show = false;
    EXPECT_EQ(ActionDescriptorIO::ReadActionDescriptor(set, host.record, false, show), FILTER_OK);
    host.lockHandleFails = false;
    EXPECT_EQ(set.entries[kString].value.text, "Hello");
}

}  // namespace
