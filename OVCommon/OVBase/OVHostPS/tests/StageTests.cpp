// The stage operations in process: one fresh host object per selector call, as the entry
// makes them, over a host that keeps the data slot and the parameter block between calls.

#include "OVHostPS/Testing/FakeDescriptorHost.h"
#include "OVHostPS/Testing/FakeDocument.h"

#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVParam/FourCC.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::FourCC;
using OV::Host::Param::Param;
using OV::Host::Param::ParamType;

// Differs from the values the dialogs and actions set below, so a rendered sample tells where its
// level came from.
constexpr int32_t kDefaultLevel = 40;

// One setting, "Level": the render writes it into every sample of its tile.
class StageHost : public TestHost {
public:
    // Plays the user's part in the dialog by editing the set and returning whether to go on; left
    // empty, the dialog counts as cancelled.
    std::function<bool(Parameters&)> dialog;
    int dialogs = 0;
    int renders = 0;
    bool inDialogSeen = false;

    void DefineParameters(Parameters& set) override {
        Param& level = set.entries.emplace_back(ParamType::Int, "Level", FourCC("ZnLv"), 0, 0);
        level.value.SetInt(kDefaultLevel);
        level.defaultValue.SetInt(kDefaultLevel);
        level.max.SetInt(255);
    }
    bool ShowDialog(Parameters& set) override {
        ++dialogs;
        // Sampled during the call, because the flag must be set while the dialog is open and
        // cleared once it closes.
        inDialogSeen = inDialog;
        return dialog ? dialog(set) : false;
    }
    void Render(Parameters& set, ImageBuffer&, ImageBuffer& out, ImageBuffer&, ImageBuffer*) override {
        ++renders;
        const Rect r = out.GetRect();
        for (int32_t p = 0; p < out.planes; ++p)
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    SetBufferSample(out, p, x, y, set.GetInt(0));
    }
};

// Collects the values sent to the watch property. The host's property table takes a plain function
// pointer without context, so the list is static and shared between tests; the StageTest
// constructor clears it.
struct Watch {
    static inline std::vector<intptr_t> values;
    static FilterResult Set(FilterFourCC signature, FilterFourCC key, int32_t, intptr_t value, FilterHandle) {
        if (signature == FILTER_PROPERTY_SIGNATURE && key == FILTER_PROPERTY_WATCH)
            values.push_back(value);
        return FILTER_OK;
    }
};

// Plays the host across selector calls. The data slot and the record outlive each host object, so
// one stage passes its state to the next through them, while the counters add up what the
// short-lived objects did.
struct StageTest : ::testing::Test {
    FakeServices services;
    // Built from services, which therefore has to be declared before it.
    FakeDocument doc{services, FILTER_MODE_GRAY, 20, 10, false};
    FilterPropertyProcs properties{FILTER_PROPERTY_PROCS_VERSION, FILTER_PROPERTY_PROCS_COUNT, nullptr, &Watch::Set};
    intptr_t dataSlot = 0;
    int16_t result = 0;
    std::function<bool(Parameters&)> dialog;
    int dialogs = 0;
    int renders = 0;
    bool inDialogSeen = false;
    bool inDialogAfter = true;
    int32_t levelAfter = -1;

    StageTest() {
        services.record.propertyProcs = &properties;
        Watch::values.clear();
    }
    ~StageTest() override {
        if (dataSlot)
            FakeServices::DisposeHandle(reinterpret_cast<FilterHandle>(dataSlot));
        if (services.record.parameters)
            FakeServices::DisposeHandle(services.record.parameters);
    }

    // One selector call with its own host object.
    FilterResult Call(int16_t selector) {
        result = 0;
        StageHost host;
        host.dialog = dialog;
        host.Attach(false, &services.record, &dataSlot, &result, "Orvane Zindle");
        host.Dispatch(selector);
        dialogs += host.dialogs;
        renders += host.renders;
        inDialogSeen = inDialogSeen || host.inDialogSeen;
        inDialogAfter = host.inDialog;
        // A stage may end without a parameter set; -1 then marks that no level was available.
        levelAfter = host.parameters ? host.parameters->GetInt(0) : -1;
        return result;
    }
    // The first byte of the data handle is the pending dialog request. Call this only after a
    // stage has filled dataSlot, as it follows the handle to its data.
    uint8_t DialogRequest() const { return uint8_t(**reinterpret_cast<FilterHandle>(dataSlot)); }
};

TEST_F(StageTest, StartOrFinishWithoutDataHandleFailsAndRendersNothing) {
    // Start and Finish do not create the data handle themselves; that is left to the Parameters or
    // Prepare stage.
    EXPECT_EQ(Call(FILTER_SELECTOR_START), FILTER_ERR_BAD_PARAMETERS);
    EXPECT_EQ(Call(FILTER_SELECTOR_FINISH), FILTER_ERR_BAD_PARAMETERS);
    EXPECT_EQ(dataSlot, 0);
    EXPECT_EQ(renders + dialogs, 0);
    EXPECT_EQ(doc.Result(0, 3, 3), doc.Original(0, 3, 3));
}

TEST_F(StageTest, ChosenFromTheMenuShowsTheDialogThenRunsWithItsSettings) {
    ASSERT_EQ(Call(FILTER_SELECTOR_PARAMETERS), 0);
    EXPECT_EQ(DialogRequest(), 1);
    services.record.maxSpace = 1 << 30;
    ASSERT_EQ(Call(FILTER_SELECTOR_PREPARE), 0);
    // Two tiles of 20 by 10 samples in one plane make 400 bytes, far below the space offered.
    EXPECT_EQ(services.record.maxSpace, 2 * 20 * 10 * 1);
    EXPECT_EQ(services.record.bufferSpace, 0);
    dialog = [](Parameters& set) {
        set.SetInt(77, 0);
        return true;
    };
    ASSERT_EQ(Call(FILTER_SELECTOR_START), 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(inDialogSeen);
    EXPECT_FALSE(inDialogAfter);
    EXPECT_EQ(Watch::values, (std::vector<intptr_t>{1, 0}));
    // Showing the dialog used up the request, which is why the repeated run further down does not
    // show it again.
    EXPECT_EQ(DialogRequest(), 0);
    EXPECT_EQ(doc.Result(0, 19, 9), 77);
    ASSERT_EQ(Call(FILTER_SELECTOR_CONTINUE), 0);
    // The whole image was rendered during Start, so Continue leaves an empty input rectangle,
    // asking for no more data.
    EXPECT_TRUE(Rect(services.bigDocument.inRect32).IsEmpty());
    ASSERT_EQ(Call(FILTER_SELECTOR_FINISH), 0);

    // The last filter repeated: no parameters stage, so no dialog, and the kept settings.
    doc.result = doc.original;
    // Goes on with the same data slot and parameter block; the 77 has to come from there because
    // each call builds a new host object.
    ASSERT_EQ(Call(FILTER_SELECTOR_PREPARE), 0);
    ASSERT_EQ(Call(FILTER_SELECTOR_START), 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(doc.Result(0, 0, 0), 77);
}

TEST_F(StageTest, CancelledDialogRestoresTheSettingsAndKeepsThemForTheNextCall) {
    ASSERT_EQ(Call(FILTER_SELECTOR_PARAMETERS), 0);
    dialog = [](Parameters& set) {
        set.SetInt(99, 0);
        return false;
    };
    EXPECT_EQ(Call(FILTER_SELECTOR_START), FILTER_ERR_CANCEL);
    EXPECT_EQ(levelAfter, kDefaultLevel);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(doc.Result(0, 5, 5), doc.Original(0, 5, 5));
    ASSERT_NE(services.record.parameters, nullptr);  // the restored set went into the block
    // With no dialog function a dialog would cancel, so the successful Start shows that the
    // cancelled call had already used up the request.
    dialog = nullptr;
    ASSERT_EQ(Call(FILTER_SELECTOR_START), 0);
    EXPECT_EQ(doc.Result(0, 5, 5), kDefaultLevel);
}

TEST_F(StageTest, ADialogThatFailsPutsTheHostBackAndReportsTheError) {
    ASSERT_EQ(Call(FILTER_SELECTOR_PARAMETERS), 0);
    dialog = [](Parameters&) -> bool { throw std::runtime_error("The dialog is not available in this build"); };
    EXPECT_EQ(Call(FILTER_SELECTOR_START), FILTER_ERR_STRING);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(services.errorString + 1), services.errorString[0]),
              "The dialog is not available in this build");
    EXPECT_FALSE(inDialogAfter);
    // The closing 0 has to be sent even when the dialog throws.
    EXPECT_EQ(Watch::values, (std::vector<intptr_t>{1, 0}));
    EXPECT_EQ(renders, 0);
}

TEST_F(StageTest, PrepareAsksForTwoTilesOfEveryPlaneAndNeverRaisesTheHostsSpace) {
    // Takes the place of the small document in services. Its tiles are limited to 256 by 256, so
    // two tiles of four planes need 524288 bytes; the first call leaves 1000 alone because it is
    // already lower.
    FakeDocument big(services, FILTER_MODE_RGB, 1000, 800, true);
    services.record.maxSpace = 1000;
    ASSERT_EQ(Call(FILTER_SELECTOR_PREPARE), 0);
    EXPECT_EQ(services.record.maxSpace, 1000);
    services.record.maxSpace = INT32_MAX;
    ASSERT_EQ(Call(FILTER_SELECTOR_PREPARE), 0);
    EXPECT_EQ(services.record.maxSpace, 2 * 256 * 256 * 4);
}

TEST_F(StageTest, DataHandleWithoutItsByteIsRefused) {
    // A handle of zero bytes has no room for the dialog request, so Start must refuse it before
    // reading.
    dataSlot = reinterpret_cast<intptr_t>(FakeServices::NewHandle(0));
    EXPECT_EQ(Call(FILTER_SELECTOR_START), FILTER_ERR_MEMORY);
    EXPECT_EQ(renders, 0);
}

// The descriptor side of a host: playback, recording and the registry.
struct DescriptorStageTest : StageTest {
    FakeDescriptorHost descriptors;
    const FilterFourCC level = FourCC("ZnLv");

    DescriptorStageTest() {
        services.record.handleProcs = &descriptors.handleProcs;
        services.record.descriptorParameters = &descriptors.descriptorParameters;
        services.record.sSPBasic = &descriptors.basic;
    }
    ~DescriptorStageTest() override {
        // The handles came from the descriptor host, which frees what it made.
        dataSlot = 0;
        services.record.parameters = nullptr;
    }
    void Play(int32_t value, int16_t playInfo) {
        descriptors.descriptorParameters.descriptor = descriptors.HandleOf(FakeDescriptor().Integer(level, value));
        descriptors.descriptorParameters.playInfo = playInfo;
    }
};

TEST_F(DescriptorStageTest, PlayedBackActionSetsTheValuesAndDecidesAboutTheDialog) {
    ASSERT_EQ(Call(FILTER_SELECTOR_PARAMETERS), 0);
    Play(120, FILTER_DIALOG_SILENT);
    ASSERT_EQ(Call(FILTER_SELECTOR_START), 0);
    EXPECT_EQ(dialogs, 0);  // the flag asked for it, the action did not
    EXPECT_EQ(doc.Result(0, 4, 4), 120);

    // Records the level the dialog starts with; 33 means that the action was applied before the
    // dialog opened.
    int32_t shown = -1;
    dialog = [&shown](Parameters& set) {
        shown = set.GetInt(0);
        return true;
    };
    Play(33, FILTER_DIALOG_REQUIRED);
    ASSERT_EQ(Call(FILTER_SELECTOR_START), 0);
    EXPECT_EQ(shown, 33);
    EXPECT_EQ(doc.Result(0, 4, 4), 33);

    ASSERT_EQ(Call(FILTER_SELECTOR_FINISH), 0);
    const FakeDescriptor& recorded = descriptors.DescriptorIn(descriptors.descriptorParameters.descriptor);
    ASSERT_NE(recorded.Find(level), nullptr);
    EXPECT_EQ(recorded.Find(level)->integer, 33);
    EXPECT_EQ(descriptors.descriptorParameters.recordInfo, FILTER_DIALOG_OPTIONAL);
}

// Finish keeps the settings in the registry; a later invocation without a parameter block
// (another run of the host, whose registry kept the entry) starts from them.
TEST_F(DescriptorStageTest, RegistryCarriesTheLastUsedSettingsToTheNextInvocation) {
    ASSERT_EQ(Call(FILTER_SELECTOR_PARAMETERS), 0);
    dialog = [](Parameters& set) {
        set.SetInt(201, 0);
        return true;
    };
    ASSERT_EQ(Call(FILTER_SELECTOR_START), 0);
    ASSERT_EQ(Call(FILTER_SELECTOR_FINISH), 0);
    ASSERT_EQ(descriptors.registry.count("Orvane Zindle"), 1u);
    EXPECT_TRUE(descriptors.persistentKeys.count("Orvane Zindle"));

    // Removes the other carriers of settings, the slot, the block and then the action, so that 201
    // can reach the next Start through the registry alone. The handles are not freed here because
    // the descriptor host does that.
    dataSlot = 0;
    services.record.parameters = nullptr;
    doc.result = doc.original;
    dialog = nullptr;
    descriptors.descriptorParameters.descriptor = nullptr;  // a run without an action
    ASSERT_EQ(Call(FILTER_SELECTOR_PREPARE), 0);
    ASSERT_EQ(Call(FILTER_SELECTOR_START), FILTER_ERR_CANCEL);  // the new flag asks for the dialog
    // The empty dialog cancels and the set is restored, to the registry's 201 and not to the
    // default 40.
    EXPECT_EQ(levelAfter, 201);
}

}  // namespace
