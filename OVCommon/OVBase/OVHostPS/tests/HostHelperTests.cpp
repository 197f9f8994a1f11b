#include "OVHostPS/Testing/FakeHost.h"

#include "OVHostPS/Pixels/ImageBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

TEST(HostRects, BigDocumentCarries32BitRectangles) {
    AttachedHost a;
    // A right edge of 40000 is beyond the 32767 that a signed 16-bit field can hold, so reading
    // the wrong field would show.
    a.services.bigDocument.filterRect32 = {0, 0, 30000, 40000};
    a.host.Dispatch(7);  // the dispatcher turns 32-bit coordinates on
    EXPECT_EQ(a.host.GetFilterRect(), (Rect{0, 0, 30000, 40000}));
    EXPECT_EQ(a.host.GetFilterRect().Width(), 40000);
    a.host.SetInRect({1, 2, 35000, 40000});
    EXPECT_EQ(a.host.GetInRect(), (Rect{1, 2, 35000, 40000}));
    EXPECT_EQ(a.services.record.inRect.bottom, 0);  // the 16-bit field is not touched
}

TEST(HostRects, WithoutBigDocumentThe16BitFieldsAreUsed) {
    AttachedHost a;
    a.services.record.bigDocumentData = nullptr;
    a.services.record.filterRect = {1, 2, 300, 400};
    EXPECT_EQ(a.host.GetFilterRect(), (Rect{1, 2, 300, 400}));
    a.host.SetMaskRect({5, 6, 7, 8});
    // Looks at the record itself first, since a matching set and get alone would not tell which
    // field was used.
    EXPECT_EQ(a.services.record.maskRect.right, 8);
    EXPECT_EQ(a.host.GetMaskRect(), (Rect{5, 6, 7, 8}));
}

// One row for each mode number from 0 to 18, with the working mode expected of three hosts. Mode
// 10 stays 10 on the first, becomes 11 where gray is missing, and drops to 1 where high depth is
// missing.
struct ModeCase {
    int32_t mode;
    int32_t bubble;    // gray supported, high depth supported
    int32_t plain;     // nothing supported
    int32_t eightBit;  // gray supported, no high depth
};

TEST(HostModes, WorkingModeFollowsTheCapabilities) {
    const ModeCase cases[] = {
        {0, 0, 0, 0},    {1, 1, 3, 1},    {2, 2, 2, 2},    {3, 3, 3, 3},     {4, 3, 3, 3},
        {5, 3, 3, 3},    {6, 3, 3, 3},    {7, 7, 7, 7},    {8, 1, 3, 1},     {9, 3, 3, 3},
        {10, 10, 11, 1}, {11, 11, 11, 3}, {12, 11, 11, 3}, {13, 11, 11, 3},  {14, 14, 14, 14},
        {15, 10, 11, 1}, {16, 16, 16, 3}, {17, 17, 16, 1}, {18, 18, 18, 18},
    };
    // plain keeps the defaults, under which mode 10 goes to 11; only eightBit turns high depth
    // off.
    TestHost bubble, plain, eightBit;
    bubble.gray = true;
    eightBit.gray = true;
    eightBit.highDepth = false;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(bubble.WorkingMode(c.mode), c.bubble);
        EXPECT_EQ(plain.WorkingMode(c.mode), c.plain);
        EXPECT_EQ(eightBit.WorkingMode(c.mode), c.eightBit);
    }
}

TEST(HostModes, DepthSpaceAndPreviewMode) {
    AttachedHost a;
    a.services.record.imageMode = FILTER_MODE_GRAY32;
    // With a depth field of 0 the depth follows from the mode: 32 for this one, and 8 for deep
    // multichannel. Once the field holds 16, that value wins.
    a.services.record.depth = 0;
    EXPECT_EQ(a.host.Depth(), 32);
    a.services.record.imageMode = FILTER_MODE_DEEP_MULTICHANNEL;
    EXPECT_EQ(a.host.Depth(), 8);
    a.services.record.depth = 16;
    EXPECT_EQ(a.host.Depth(), 16);
    a.services.record.imageMode = FILTER_MODE_DUOTONE16;
    EXPECT_TRUE(a.host.IsGrayDocument());
    EXPECT_EQ(a.host.PreviewMode(), FILTER_MODE_DUOTONE16);
    // Inside the dialog the preview drops to the 8-bit counterpart of the document's mode.
    a.host.inDialog = true;
    EXPECT_EQ(a.host.PreviewMode(), FILTER_MODE_DUOTONE);
    // Mode 7 takes its channel count from the second argument, while mode 13 has four whatever is
    // passed.
    EXPECT_EQ(Host::ColorChannels(7, 5), 5);
    EXPECT_EQ(Host::ColorChannels(13, 5), 4);
    EXPECT_EQ(Host::ColorSpaceOf(99), FILTER_SPACE_NONE);
}

TEST(HostScale, EffectiveScaleBySamplingSupport) {
    AttachedHost a;
    a.services.record.samplingSupport = FILTER_SAMPLING_INTEGRAL;
    // Integral sampling can only skip whole pixels. A scale of 0.3 needs 3.33 source pixels per
    // sample, which goes up to 4 and gives 0.25.
    EXPECT_FLOAT_EQ(a.host.EffectiveScale(0.3f), 0.25f);
    EXPECT_FLOAT_EQ(a.host.EffectiveScale(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(a.host.EffectiveScale(1.0f), 1.0f);
    a.services.record.samplingSupport = FILTER_SAMPLING_NONE;
    EXPECT_FLOAT_EQ(a.host.EffectiveScale(0.3f), 1.0f);
    a.services.record.samplingSupport = FILTER_SAMPLING_FRACTIONAL;
    EXPECT_FLOAT_EQ(a.host.EffectiveScale(0.3f), 0.3f);
}

TEST(HostScale, SetScaleSetsRatesAndClearsTheOtherRequest) {
    AttachedHost a;
    a.services.record.bigDocumentData = nullptr;
    a.services.record.inRect = {0, 0, 10, 10};
    a.services.record.maskRect = {0, 0, 10, 10};
    a.services.record.inputRate = FILTER_FIXED_ONE;
    a.services.record.maskRate = FILTER_FIXED_ONE;
    ImageBuffer buffer(a.host.Call());
    a.host.SetScale(buffer, false, 0.5f);
    EXPECT_EQ(buffer.scale, 0.5f);
    EXPECT_EQ(a.host.scale, 1.0f);
    EXPECT_EQ(a.services.record.inputRate, 2 * FILTER_FIXED_ONE);
    EXPECT_EQ(a.services.record.maskRate, 2 * FILTER_FIXED_ONE);
    EXPECT_TRUE(a.host.GetMaskRect().IsEmpty());
    EXPECT_FALSE(a.host.GetInRect().IsEmpty());
    a.host.SetScale(buffer, true, 0.5f);  // same rate: the input request stays
    EXPECT_FALSE(a.host.GetInRect().IsEmpty());
}

TEST(HostScale, FitScale) {
    AttachedHost a;
    // Nothing is dispatched in this test, so the flag that selects the 32-bit rectangle is set by
    // hand.
    a.services.bigDocument.pluginUsing32BitCoordinates = 1;
    a.services.bigDocument.filterRect32 = {0, 0, 1000, 400};
    // The smaller ratio decides: 250 / 1000 is 0.25 and 800 / 400 is 2. In the next line both
    // ratios exceed 1 and the result stops at 1, so a small image is not enlarged.
    EXPECT_DOUBLE_EQ(a.host.FitScale({0, 0, 250, 800}), 0.25);
    EXPECT_DOUBLE_EQ(a.host.FitScale({0, 0, 2000, 2000}), 1.0);
}

TEST(HostTiling, TileSizeIsTheRectWithoutTiling) {
    struct Untiled : TestHost {
        bool SupportsTiling() override { return false; }
    } untiled;
    TestHost tiled;
    // Both are passed in as a suggestion and changed in place. The tiled host keeps 256, the
    // untiled one replaces them with the rectangle's 500 columns and 300 rows.
    int32_t width = 256, height = 256;
    tiled.TileSize({0, 0, 300, 500}, width, height);
    EXPECT_EQ(width, 256);
    untiled.TileSize({0, 0, 300, 500}, width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 300);
}

TEST(HostServices, HighResolutionDisplayAsksTheProperty) {
    // Static because the callback is a plain function of a local class, which cannot reach the
    // test's ordinary locals.
    static intptr_t answer = 0;
    struct Properties {
        static FilterResult Get(FilterFourCC signature, FilterFourCC key, int32_t, intptr_t* simple, FilterHandle*) {
            if (signature != FILTER_PROPERTY_SIGNATURE || key != FILTER_PROPERTY_HIGH_DPI)
                return FILTER_ERR_PARAM;
            *simple = answer;
            return FILTER_OK;
        }
    };
    AttachedHost a;
    EXPECT_FALSE(a.host.IsHighResolutionDisplay());  // no property services
    FilterPropertyProcs procs{FILTER_PROPERTY_PROCS_VERSION, FILTER_PROPERTY_PROCS_COUNT, &Properties::Get, nullptr};
    a.services.record.propertyProcs = &procs;
    // The property is now served but answers 0, which must read the same as having no property
    // services.
    EXPECT_FALSE(a.host.IsHighResolutionDisplay());
    answer = 1;
    EXPECT_TRUE(a.host.IsHighResolutionDisplay());
}

// The warning reaches only a callback that the record has and whose version has the field; a
// host without one hears nothing, and the plug-in goes on either way.
TEST(HostServices, AWarningReachesTheCallbackOfARecordThatHasOne) {
    const struct {
        const char* what;
        bool offered;
        int32_t version;
        std::vector<std::string> heard;
    } cases[] = {
        {"no callback", false, FILTER_RECORD_VERSION, {}},
        {"a version 1 record", true, 1, {}},
        {"a callback", true, FILTER_RECORD_VERSION, {"3 of 12 words are not drawn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AttachedHost a;
        if (c.offered)
            a.services.OfferWarnings();
        a.services.record.recordVersion = c.version;
        a.host.ReportWarning("3 of 12 words are not drawn");
        EXPECT_EQ(a.services.warnings, c.heard);
    }
}

// A render thread's warning waits while the main thread holds the host for a dialog; the main
// thread's own passes at once.
TEST(HostServices, AWarningFromAnotherThreadWaitsForTheHost) {
    AttachedHost a;
    a.services.OfferWarnings();
    a.host.hostLock.MainHold();
    a.host.ReportWarning("from the dialog");
    std::thread render([&a] { a.host.ReportWarning("from a tile"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(a.services.warnings, std::vector<std::string>{"from the dialog"});
    a.host.hostLock.MainRelease();
    render.join();
    EXPECT_EQ(a.services.warnings, (std::vector<std::string>{"from the dialog", "from a tile"}));
}

TEST(HostServices, TestProgramHasNoBundle) {
    TestHost host;
    EXPECT_FALSE(host.BundleIdentifier().has_value());
}

}  // namespace
