#include "ViewerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Views and zooms whose rectangles leave the 32-bit range: no render fails, and whatever is
// drawn (the image may lie beyond a view far from the origin) lies inside the view.
TEST(ViewerFaults, ViewsAndZoomsBeyondThirtyTwoBitsGiveADefinedPreview) {
    struct Case {
        Rect view;
        float zoom;
    };
    for (const Case& c : {Case{{kMin, kMin, kMax, kMax}, 1.0f}, Case{{kMax - 400, kMax - 400, kMax, kMax}, 8.0f},
                          Case{{kMin, kMin, kMin + 400, kMin + 400}, 8.0f}, Case{{-100, kMin, 300, kMax}, 8.0f}}) {
        ViewerFixture f(300, 200);
        TestViewer& v = f.Open();
        f.Draw(Rect(c.view));
        v.SetZoom(c.zoom);
        v.SetOffset(kMax, kMin);
        Rect view = c.view;
        const int32_t status = f.Draw(view);
        EXPECT_TRUE(status == 0 || status == 1) << c.view.top << " " << c.zoom;
        EXPECT_TRUE(OV::Host::PS::RectMath::Contains(c.view, view) || view.IsEmpty());
        EXPECT_FALSE(v.renderFailed);
    }
}

TEST(ViewerFaults, AZoomTypedAsNotANumberOrInfinityIsTakenAsADefinedZoom) {
    struct Case {
        double typed;
        float zoom;
    };
    for (const Case& c : {Case{std::nan(""), 1.0f}, Case{std::numeric_limits<double>::infinity(), 8.0f},
                          Case{-std::numeric_limits<double>::infinity(), 0.01f}}) {
        ViewerFixture f(300, 200);
        TestViewer& v = f.Open();
        CountingControl control;
        v.zoomControls[0] = &control;
        f.Draw({0, 0, 400, 400});
        v.zoomParam.value.SetFloat(c.typed);
        EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0) << c.typed;
        EXPECT_FLOAT_EQ(v.zoom, c.zoom) << c.typed;
        EXPECT_NEAR(v.zoomParam.value.AsFloat(), c.zoom * 100.0, 1e-3) << c.typed;
        EXPECT_EQ(control.transfers, 1) << c.typed;  // the control shows the zoom taken
    }
}

// The panel shrinks to nothing while a render runs: the nested previews of the smaller view do
// nothing, the running one completes, and an empty view later leaves the view state alone.
TEST(ViewerFaults, AnEmptyViewDuringARenderLeavesTheRunningPreviewAlone) {
    ViewerFixture f(1000, 500);
    TestViewer& v = f.Open();
    bool busyInside = false;
    Rect nested{0, 0, 0, 0};
    int32_t nestedStatus = -1;
    f.host.render = [&](OV::Host::PS::ImageBuffer&) {
        busyInside = v.IsBusy();
        int32_t x = 0, y = 0, width = 0, height = 0;
        v.UpdatePreview(x, y, width, height);
        v.DisplayPreview(nested, nullptr, true, nestedStatus, 1.0);
    };
    Rect view{0, 0, 400, 400};
    EXPECT_EQ(f.Draw(view), 0);
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(f.Renders(), 1u);
    EXPECT_EQ(f.services.displays.size(), 1u);
    EXPECT_TRUE(nested.IsEmpty());
    EXPECT_FLOAT_EQ(v.zoom, 0.4f);

    f.host.render = nullptr;
    v.ResetView();
    const size_t reads = f.Reads();
    Rect empty{0, 0, 0, 0};
    EXPECT_EQ(f.Draw(empty), 1);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FLOAT_EQ(v.zoom, 0.4f);
    EXPECT_TRUE(v.resetPending);  // the fit waits for a view that has an area
    EXPECT_EQ(f.Reads(), reads);
    EXPECT_EQ(f.Renders(), 1u);
}

// A render fails while the message box of an earlier failure is still open and the box's event
// loop asks for previews: they draw nothing, render nothing and open no second box.
TEST(ViewerFaults, AFailureWhileAMessageBoxIsOpenOpensNoSecondBox) {
    ViewerFixture f(300, 200);
    TestViewer& v = f.Open();
    f.host.render = [](OV::Host::PS::ImageBuffer&) { throw std::runtime_error("Bad text"); };
    Rect nested{0, 0, 400, 400};
    int32_t nestedStatus = -1;
    f.window.whileMessageShown = [&] {
        EXPECT_TRUE(v.inDisplay);
        EXPECT_TRUE(v.IsBusy());
        v.ParametersChanged();
        v.DisplayPreview(nested, nullptr, true, nestedStatus, 1.0);
    };
    Rect view{0, 0, 400, 400};
    EXPECT_EQ(f.Draw(view), 3);
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(f.window.messages, (std::vector<std::string>{"Bad text"}));
    EXPECT_EQ(f.Renders(), 1u);
    EXPECT_TRUE(nested.IsEmpty());
    EXPECT_TRUE(f.services.displays.empty());
    EXPECT_TRUE(v.renderFailed);
    EXPECT_FALSE(v.IsBusy());

    // Once mended, the next change renders and shows again.
    f.host.render = nullptr;
    v.ParametersChanged();
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    EXPECT_FALSE(v.renderFailed);
    EXPECT_EQ(f.services.displays.size(), 1u);
}

// A failure report that itself throws (its message box cannot be shown) leaves the preview
// neither locked nor marked as displaying: the next change renders and shows again.
TEST(ViewerFaults, AThrowingFailureReportLeavesThePreviewUsable) {
    ViewerFixture f(300, 200);
    TestViewer& v = f.Open();
    f.host.render = [](OV::Host::PS::ImageBuffer&) { throw std::runtime_error("Bad text"); };
    f.window.whileMessageShown = [] { throw std::runtime_error("no message box"); };
    EXPECT_THROW(f.Draw({0, 0, 400, 400}), std::runtime_error);
    EXPECT_FALSE(v.IsBusy());
    EXPECT_FALSE(v.inDisplay);

    f.host.render = nullptr;
    v.ParametersChanged();
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    EXPECT_EQ(f.services.displays.size(), 1u);
}

}  // namespace
