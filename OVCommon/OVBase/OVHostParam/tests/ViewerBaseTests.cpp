#include "ViewerFixture.h"

#include "OVParam/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

// The zoom of each step, applied from a starting zoom.
std::vector<float> Steps(ViewerBase& viewer, float start, void (ViewerBase::*step)(), int count) {
    // The field is written directly, not through SetZoom, so that any start is possible without
    // clamping or a repaint. The entry keeps its old value until the first step.
    viewer.zoom = start;
    std::vector<float> seen;
    for (int i = 0; i < count; ++i) {
        (viewer.*step)();
        seen.push_back(viewer.zoom);
    }
    return seen;
}

TEST(ViewerZoom, StepsRunThroughWholeNumbersAndTheirReciprocals) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    // The last three steps ask for 8, 9 and 9, and the maximum of 800 percent holds them at 8.
    EXPECT_EQ(Steps(v, 1.0f, &ViewerBase::ZoomIn, 9), (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 8, 8}));
    EXPECT_EQ(Steps(v, 1.0f, &ViewerBase::ZoomOut, 3), (std::vector<float>{0.5f, 1.0f / 3, 0.25f}));
    struct Case {
        float from;
        void (ViewerBase::*step)();
        float to;
    };
    // Zooms between the steps are rounded first: 1.2 counts as 1, so in gives 2 and out gives 1/2.
    // From 0.01 the step out asks for 1/101, which the minimum of 1 percent brings back to 0.01.
    for (const Case& c : {Case{1.2f, &ViewerBase::ZoomOut, 0.5f}, Case{1.2f, &ViewerBase::ZoomIn, 2.0f},
                          Case{1.0f / 3, &ViewerBase::ZoomIn, 0.5f}, Case{2.0f, &ViewerBase::ZoomOut, 1.0f},
                          Case{0.5f, &ViewerBase::ZoomIn, 1.0f}, Case{0.01f, &ViewerBase::ZoomOut, 0.01f}}) {
        EXPECT_FLOAT_EQ(Steps(v, c.from, c.step, 1).front(), c.to) << "from " << c.from;
    }
}

// A step about a view point keeps the document point under it, in and out, and leaves the
// centre of the keys' zoom as it was.
TEST(ViewerZoom, AStepAboutAPointKeepsTheDocumentPointThere) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    v.zoom = 1.0f;
    v.offsetX = 10;
    v.offsetY = 20;
    v.centerX = 7;
    v.centerY = 9;
    const auto documentAt = [&v](int32_t x, int32_t y) {
        std::pair<int32_t, int32_t> point;
        v.ConvertPoint(x, y, point.first, point.second, false);
        return point;
    };
    const std::pair<int32_t, int32_t> under = documentAt(60, 50);
    EXPECT_EQ(under, std::make_pair(50, 30));
    v.ZoomAbout(true, 60, 50);
    EXPECT_EQ(v.zoom, 2.0f);
    EXPECT_EQ(v.offsetX, -40);
    EXPECT_EQ(v.offsetY, -10);
    EXPECT_EQ(documentAt(60, 50), under);
    v.ZoomAbout(true, 60, 50);
    EXPECT_EQ(v.zoom, 3.0f);
    EXPECT_EQ(documentAt(60, 50), under);
    v.ZoomAbout(false, 60, 50);
    v.ZoomAbout(false, 60, 50);
    EXPECT_EQ(v.zoom, 1.0f);
    EXPECT_EQ(std::make_pair(v.offsetX, v.offsetY), std::make_pair(10, 20));
    EXPECT_EQ(std::make_pair(v.centerX, v.centerY), std::make_pair(7, 9));
}

TEST(ViewerZoom, WithoutThePixelAccessSuiteThePreviewNeverMagnifies) {
    ViewerFixture f(100, 100, false);
    TestViewer& v = f.Open();
    EXPECT_DOUBLE_EQ(v.zoomParam.max.AsFloat(), 100.0);
    EXPECT_DOUBLE_EQ(v.zoomParam.sliderMax.AsFloat(), 100.0);
    // The step asks for 2, the maximum of 100 percent turns that into 1, and as this equals the
    // current zoom SetZoom returns before the repaint.
    v.ZoomIn();
    EXPECT_EQ(v.zoom, 1.0f);
    EXPECT_EQ(f.window.refreshes, 0);
}

TEST(ViewerZoom, EntryIsTheFloatEntryZoomInPercent) {
    ViewerFixture f(100, 100);
    const Param& zoom = f.Open().zoomParam;
    EXPECT_EQ(zoom.kind, ParamType::Float);
    EXPECT_EQ(zoom.name, "Zoom");
    EXPECT_EQ(zoom.key, 0u);
    EXPECT_EQ(zoom.flags, 0x1u);
    const double expected[] = {100, 100, 1, 400, 1, 800};
    const ParamValue* slots[] = {&zoom.value,     &zoom.defaultValue, &zoom.sliderMin,
                                 &zoom.sliderMax, &zoom.min,          &zoom.max};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(slots[i]->AsFloat(), expected[i]) << "slot " << i;
}

TEST(ViewerZoom, ScalesTheOffsetAboutTheLastCentreAndTellsTheControls) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    CountingControl control;
    // Only the second slot is filled; the empty first one must be skipped when the zoom is passed
    // on.
    v.zoomControls[1] = &control;
    v.centerX = 200;
    v.centerY = 150;
    v.offsetX = 100;
    v.offsetY = 50;
    // Going from 1 to 2 doubles the distance to the centre: (100 - 200) * 2 + 200 = 0 and (50 -
    // 150) * 2 + 150 = -50.
    v.SetZoom(2.0f);
    EXPECT_EQ(v.offsetX, 0);
    EXPECT_EQ(v.offsetY, -50);
    EXPECT_DOUBLE_EQ(v.zoomParam.value.AsFloat(), 200.0);
    EXPECT_EQ(f.window.refreshes, 1);
    EXPECT_EQ(control.transfers, 1);
    EXPECT_FALSE(v.zoomRegimeChanged);

    // The same zoom within the float epsilon changes nothing and repaints nothing.
    v.SetZoom(2.0f * (1.0f + 1e-7f));
    EXPECT_EQ(v.offsetX, 0);
    EXPECT_EQ(f.window.refreshes, 1);
    EXPECT_EQ(control.transfers, 1);
}

// The regime changes when either the old or the new zoom is below 1. Thus 0.5 to 1 counts although
// it ends at 1, while 3 to 1 does not, and then the failed render stays marked.
TEST(ViewerZoom, CrossingOneMarksTheRegimeAndClearsAFailedRender) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    struct Case {
        float from, to;
        bool changed;
    };
    for (const Case& c : {Case{2, 3, false}, Case{1, 0.5f, true}, Case{0.5f, 1, true}, Case{3, 1, false}}) {
        v.zoom = c.from;
        v.zoomRegimeChanged = false;
        v.renderFailed = true;
        v.SetZoom(c.to);
        EXPECT_EQ(v.zoomRegimeChanged, c.changed) << c.from << " to " << c.to;
        EXPECT_EQ(v.renderFailed, !c.changed) << c.from << " to " << c.to;
    }
}

TEST(ViewerZoom, ValuesOutOfRangeOrNotANumberGiveADefinedZoom) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        double typed;
        float zoom;
    };
    // The order matters: high and low values alternate so that the zoom really changes, and NaN
    // comes last to show that it keeps the 0.01 of the case before and puts 1 percent back into
    // the entry.
    for (const Case& c : {Case{double(inf), 8.0f}, Case{-double(inf), 0.01f}, Case{1e9, 8.0f}, Case{0.0, 0.01f},
                          Case{std::nan(""), 0.01f}}) {
        v.zoomParam.value.SetFloat(c.typed);
        v.TakeZoomEntry();
        EXPECT_FLOAT_EQ(v.zoom, c.zoom) << c.typed;
        EXPECT_NEAR(v.zoomParam.value.AsFloat(), v.zoom * 100.0, 1e-4) << c.typed;
    }
    v.SetZoom(std::nanf(""));
    EXPECT_FLOAT_EQ(v.zoom, 0.01f);
}

TEST(ViewerZoom, OffsetsNearTheLimitsSaturateInsteadOfWrapping) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    // Each centre has the opposite sign to its offset, so the plain difference would already
    // exceed 32 bits before the factor of 8 is applied.
    v.offsetX = std::numeric_limits<int32_t>::max();
    v.offsetY = std::numeric_limits<int32_t>::min();
    v.centerX = -1000;
    v.centerY = 1000;
    v.SetZoom(8.0f);
    EXPECT_EQ(v.offsetX, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(v.offsetY, std::numeric_limits<int32_t>::min());
}

TEST(ViewerOffset, IsStoredInBackingPixelsAndRepaintsOnlyWhenItChanges) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    f.window.scale = 2.0;
    // At a content scale of 2 the logical 10 and 5 are stored as 20 and 10, and GetOffset divides
    // them back. Setting the same offset again must not repaint.
    v.SetOffset(10, 5);
    EXPECT_EQ(v.offsetX, 20);
    EXPECT_EQ(v.offsetY, 10);
    EXPECT_EQ(f.window.refreshes, 1);
    v.SetOffset(10, 5);
    EXPECT_EQ(f.window.refreshes, 1);
    int32_t x = 0, y = 0;
    v.GetOffset(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 5);

    v.useContentScale = false;
    EXPECT_EQ(v.GetContentScale(), 1.0);
    // With the content scale switched off the factor is 1 although the window still reports 2, so
    // the largest value is stored as it is.
    v.SetOffset(std::numeric_limits<int32_t>::max(), 5);
    EXPECT_EQ(v.offsetX, std::numeric_limits<int32_t>::max());
}

TEST(ViewerHistory, ChangesNothingWhenThereIsNothingToUndo) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    f.set->entries.emplace_back(ParamType::Float, "Size", 0, 0, 0u);
    // A new viewer starts dirty, so the flag is cleared by hand; otherwise the check that failed
    // history steps leave it alone would prove nothing.
    v.paramSet.dirty = false;
    EXPECT_FALSE(v.UndoParameters());
    EXPECT_FALSE(v.RedoParameters());
    EXPECT_FALSE(v.RevertParameters());
    EXPECT_EQ(f.window.refreshes, 0);
    EXPECT_EQ(f.window.transfers, 0);
    EXPECT_FALSE(v.paramSet.dirty);

    // The change is recorded before the new value is stored, so undo can return to 0.0 and redo to
    // 5.0.
    f.set->RecordChange(0);
    f.set->StoreFloat(5.0, 0);
    v.renderFailed = true;
    EXPECT_TRUE(v.UndoParameters());
    EXPECT_EQ(f.set->GetFloat(0), 0.0);
    EXPECT_TRUE(v.paramSet.dirty);
    EXPECT_FALSE(v.renderFailed);
    EXPECT_EQ(f.window.refreshes, 1);
    EXPECT_EQ(f.window.transfers, 1);
    EXPECT_TRUE(v.RedoParameters());
    EXPECT_EQ(f.set->GetFloat(0), 5.0);
}

TEST(ViewerState, ConstructionAndTheViewCommandsSetTheFlags) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    EXPECT_TRUE(v.paramSet.dirty);
    EXPECT_TRUE(v.resetPending);
    EXPECT_TRUE(v.useContentScale);
    EXPECT_FALSE(v.sourceValid || v.showOriginal || v.inDisplay || v.renderFailed || v.zoomRegimeChanged);
    EXPECT_EQ(v.zoom, 1.0f);
    EXPECT_FALSE(v.IsBusy());

    v.resetPending = false;
    v.showOriginal = true;
    v.renderFailed = true;
    v.ResetView();
    EXPECT_TRUE(v.resetPending);
    EXPECT_FALSE(v.showOriginal || v.renderFailed);
    v.ToggleShowOriginal();
    EXPECT_TRUE(v.showOriginal);
    EXPECT_EQ(f.window.refreshes, 2);

    v.panel = nullptr;  // without a panel nothing is repainted and nothing breaks
    v.Invalidate();
    v.UpdateControls();
    EXPECT_EQ(v.GetContentScale(), 1.0);
}

}  // namespace
