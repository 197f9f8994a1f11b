#include "ViewerFixture.h"

#include "OVHostPS/Interrupted.h"
#include "OVHostPS/UserError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

// The fit takes the smaller ratio: 400 / 1000 = 0.4 against 400 / 500 = 0.8. The image is then 400
// wide and 200 high, so (400 - 200) / 2 = 100 pixels stay free above it and none at the left.
TEST(DisplayPreview, FirstPreviewFitsTheDocumentAndCentresIt) {
    ViewerFixture f(1000, 500);
    TestViewer& v = f.Open();
    Rect view{0, 0, 400, 400};
    EXPECT_EQ(f.Draw(view), 0);
    EXPECT_FLOAT_EQ(v.zoom, 0.4f);
    EXPECT_NEAR(v.zoomParam.value.AsFloat(), 40.0, 1e-4);
    EXPECT_EQ(v.offsetX, 0);
    EXPECT_EQ(v.offsetY, 100);
    EXPECT_EQ(view, Rect(100, 0, 300, 400));
    EXPECT_FALSE(v.resetPending);
    EXPECT_EQ(f.window.refreshes, 1);  // the zoom changed once: one more paint, which has nothing to do
    ASSERT_EQ(f.services.displays.size(), 1u);
    EXPECT_EQ(Rect(f.services.displays[0].map.bounds), Rect(0, 0, 200, 400));

    // A second paint with nothing changed must display from the caches: no new document read and
    // still one render in all.
    const size_t reads = f.Reads();
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    EXPECT_EQ(f.Reads(), reads);
    EXPECT_EQ(f.Renders(), 1u);
}

TEST(DisplayPreview, ResetRecentresAndFetchesAgainOnlyWhenTheSourceScaleChanges) {
    ViewerFixture f(1000, 500);
    TestViewer& v = f.Open();
    f.Draw({0, 0, 400, 400});
    // The pan moves the image off centre, so the offsets checked after the reset can only come
    // from a new centring.
    v.SetOffset(-30, 40);
    f.Draw({0, 0, 400, 400});
    const size_t reads = f.Reads();
    v.ResetView();
    f.Draw({0, 0, 400, 400});
    EXPECT_FLOAT_EQ(v.zoom, 0.4f);
    EXPECT_EQ(v.offsetX, 0);
    EXPECT_EQ(v.offsetY, 100);
    EXPECT_EQ(f.Reads(), reads);  // the same fit: the source stays

    // Leaving the fit for 100 percent needs source pixels at scale 1, and the reset below needs
    // them at 0.4 again, so each of the two changes must cause reads.
    v.SetZoom(1.0f);
    f.Draw({0, 0, 400, 400});
    EXPECT_EQ(v.source.image.scale, 1.0f);
    const size_t atFullScale = f.Reads();
    EXPECT_GT(atFullScale, reads);
    v.ResetView();
    f.Draw({0, 0, 400, 400});
    EXPECT_FLOAT_EQ(v.source.image.scale, 0.4f);
    EXPECT_GT(f.Reads(), atFullScale);
}

// Only whole reduction steps are possible here: 1000 / 400 = 2.5 is rounded up to 3, since a step
// of 2 would leave 500 pixels for a view of 400. The bounds are cut down to whole pixels, 500 / 3
// to 166 and 1000 / 3 to 333.
TEST(DisplayPreview, WithoutThePixelAccessSuiteTheFitIsAnIntegralSampling) {
    ViewerFixture f(1000, 500, false);
    f.services.record.samplingSupport = FILTER_SAMPLING_INTEGRAL;
    TestViewer& v = f.Open();
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    EXPECT_FLOAT_EQ(v.zoom, 1.0f / 3);
    EXPECT_EQ(v.source.image.imageBounds, Rect(0, 0, 166, 333));
}

// A document pixel on the shown image is the source's scale, times the zoom above 1: fitted into
// 310 pixels' height, 800 × 600 shows at 31 / 60, not at the 413 / 800 of the shown width, which
// is rounded; at 300 % it is 3 backing pixels.
TEST(DisplayPreview, ADocumentPixelIsTheSourceScaleTimesTheZoomAboveOne) {
    ViewerFixture f(800, 600);
    TestViewer& v = f.Open();
    f.Draw({0, 0, 310, 500});
    ASSERT_FLOAT_EQ(v.zoom, 31.0f / 60.0f);
    ASSERT_EQ(v.GetDisplayWidth(), 413u);
    EXPECT_EQ(v.DocumentPixelSize(), double(v.zoom));

    v.SetZoom(3.0f);
    f.Draw({0, 0, 310, 500});
    EXPECT_EQ(v.DocumentPixelSize(), 3.0);
}

// The fit does not enlarge: a view 300 wide and 700 high would have room for more, yet the zoom
// stays 1. Centring gives (300 - 100) / 2 = 100 and (700 - 100) / 2 = 300. As the zoom is
// unchanged, SetZoom has no reason to ask for another paint.
TEST(DisplayPreview, ASmallDocumentIsShownAtFullSize) {
    ViewerFixture f(100, 100);
    TestViewer& v = f.Open();
    EXPECT_EQ(f.Draw({0, 0, 700, 300}), 0);
    EXPECT_EQ(v.zoom, 1.0f);
    EXPECT_EQ(v.offsetX, 100);
    EXPECT_EQ(v.offsetY, 300);
    EXPECT_EQ(f.window.refreshes, 0);
}

TEST(DisplayPreview, AChangeRendersOnceAndTheNextPaintRendersNothing) {
    ViewerFixture f(300, 200);
    TestViewer& v = f.Open();
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    ASSERT_EQ(f.host.renderedRects, (std::vector<Rect>{{0, 0, 200, 300}}));
    EXPECT_FALSE(v.paramSet.dirty);
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    EXPECT_EQ(f.Renders(), 1u);

    // ParametersChanged only marks the set dirty; the render happens in the next Draw. It covers
    // the whole image again, because no part of the old result is valid for new parameters.
    v.ParametersChanged();
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    EXPECT_EQ(f.host.renderedRects, (std::vector<Rect>{{0, 0, 200, 300}, {0, 0, 200, 300}}));
    EXPECT_EQ(f.Draw({0, 0, 400, 400}), 0);
    EXPECT_EQ(f.Renders(), 2u);
}

// A 2000 × 1000 document at zoom 1 in a 400 × 400 view: the view shows (800, 300) to
// (1200, 700) after zooming in from the fit about the view's centre.
struct PannedFixture : ViewerFixture {
    // The fit has zoom 0.2 and offset (0, 100). SetZoom then scales about the centre (200, 200)
    // that the first Draw left behind: (0 - 200) / 0.2 + 200 = -800 and (100 - 200) / 0.2 + 200 =
    // -300. Without that first Draw there would be no such centre.
    PannedFixture() : ViewerFixture(2000, 1000) {
        Open();
        Draw({0, 0, 400, 400});
        viewer->SetZoom(1.0f);
        Draw({0, 0, 400, 400});
    }
    // Moving the view to the right means moving the image to the left, hence the subtraction.
    // Calls add up, because each starts from the current offset.
    void PanRight(int32_t pixels) {
        viewer->SetOffset(viewer->offsetX - pixels, viewer->offsetY);
        Draw({0, 0, 400, 400});
    }
};

TEST(DisplayPreview, PansWithinTheMarginFetchAndRenderNothing) {
    PannedFixture f;
    // The render reaches 256 pixels beyond the view on each side: 300 - 256 = 44, 800 - 256 = 544,
    // 700 + 256 = 956 and 1200 + 256 = 1456. A pan of 100 ends at 1300, still inside, so only the
    // displayed area moves.
    ASSERT_EQ(f.host.renderedRects.back(), Rect(44, 544, 956, 1456));
    const size_t reads = f.Reads(), renders = f.Renders();
    f.PanRight(100);
    EXPECT_EQ(f.Reads(), reads);
    EXPECT_EQ(f.Renders(), renders);
    EXPECT_EQ(Rect(f.services.displays.back().map.bounds), Rect(300, 900, 700, 1300));

    // 300 pixels in all: the result is short on the right; only that strip is rendered.
    f.PanRight(200);
    // The view now ends at 1500, past 1456. The wanted area with its margin is 844 to 1756, of
    // which 844 to 1456 is kept, so the strip runs from 1456 to 1756.
    EXPECT_GT(f.Reads(), reads);
    ASSERT_EQ(f.Renders(), renders + 1);
    EXPECT_EQ(f.host.renderedRects.back(), Rect(44, 1456, 956, 1756));
    EXPECT_EQ(f.viewer->output->GetRect(), Rect(44, 844, 956, 1756));
}

TEST(DisplayPreview, StripsAreRenderedTopLeftRightBottom) {
    PannedFixture f;
    const size_t renders = f.Renders();
    // The view moves to (500, 0), and its area with the margin is cut at the document's top: rows
    // 0 to 656, columns 244 to 1156. The old result covers rows from 44 and columns from 544. The
    // top strip takes the full width and the left one only the rows below it, so no pixel is
    // rendered twice; right and bottom need nothing.
    f.viewer->SetOffset(f.viewer->offsetX + 300, f.viewer->offsetY + 300);  // up and to the left
    f.Draw({0, 0, 400, 400});
    ASSERT_EQ(f.Renders(), renders + 2);
    EXPECT_EQ(f.host.renderedRects[renders], Rect(0, 244, 44, 1156));
    EXPECT_EQ(f.host.renderedRects[renders + 1], Rect(44, 244, 656, 544));
}

TEST(DisplayPreview, ShowOriginalNeverRendersHoweverTheViewIsPanned) {
    ViewerFixture f(2000, 1000);
    TestViewer& v = f.Open();
    v.ToggleShowOriginal();
    // The pans add up, since each is taken from the current offset. Status 1 must come back each
    // time, with the set still dirty and unrendered.
    for (int32_t pan : {0, 100, 700}) {
        v.SetOffset(v.offsetX - pan, v.offsetY);
        EXPECT_EQ(f.Draw({0, 0, 400, 400}), 1) << pan;
    }
    EXPECT_EQ(f.Renders(), 0u);
    // The unprocessed document is shown straight from the source buffer: the map's base address is
    // the sample at the top left of the displayed area, not a copy.
    EXPECT_EQ(f.services.displays.back().map.baseAddr,
              v.source.image.SampleAt(f.services.displays.back().map.bounds.top,
                                      f.services.displays.back().map.bounds.left, 0));
}

// The failure is told as the dispatcher tells it (FailureReport): a message gets a box, out of
// memory, a cancel and a result already written get none.
TEST(DisplayPreview, AFailedRenderDrawsNothingAndOnlyMessagesGetABox) {
    struct Case {
        std::function<void()> fail;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("No font"); }, {"No font"}},
        {[] { throw OV::UserError("Text too long"); }, {"Text too long"}},
        {[] { throw OV::Interrupted{}; }, {}},
        {[] { throw OV::Host::PS::Host::ErrorAlreadySet{}; }, {}},
        {[] { throw std::bad_alloc(); }, {}},
        {[] { throw 42; }, {"Unknown error"}},
    };
    for (const Case& c : cases) {
        ViewerFixture f(300, 200);
        TestViewer& v = f.Open();
        f.host.render = [&c](OV::Host::PS::ImageBuffer&) { c.fail(); };
        Rect view{10, 20, 400, 400};
        EXPECT_EQ(f.Draw(view), 3);
        EXPECT_EQ(view, Rect(10, 20, 10, 20));
        EXPECT_TRUE(v.renderFailed);
        EXPECT_FALSE(v.inDisplay);
        EXPECT_FALSE(v.IsBusy());
        EXPECT_EQ(f.window.messages, c.messages);
        EXPECT_TRUE(f.services.displays.empty());
    }
}

// Two extra inputs reach the preview's render side by side, fetched with the preview's margin
// (here at the fit scale of 1/3: source bounds 400 x 400).
TEST(DisplayPreview, ARenderStepsFromTheFirstExtraInputToTheSecond) {
    ViewerFixture f(1200, 1200);
    f.host.extraInputs = {{0, {0, 0, 10, 10}}, {0, {390, 390, 400, 400}}};
    f.Open();
    ASSERT_EQ(f.Draw({0, 0, 400, 400}), 0);
    const std::vector<Rect> fetched{{0, 0, 266, 266}, {134, 134, 400, 400}};
    ASSERT_EQ(f.host.renderedExtras.size(), 1u);
    EXPECT_EQ(f.host.renderedExtras[0], fetched);
}

// A missing callback is not a failed render: the status stays 0 and the render still runs once,
// but the returned rectangle is empty.
TEST(DisplayPreview, WithoutADisplayCallbackNothingIsDrawn) {
    ViewerFixture f(300, 200);
    f.services.record.displayPixels = nullptr;
    f.Open();
    Rect view{0, 0, 400, 400};
    EXPECT_EQ(f.Draw(view), 0);
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(f.Renders(), 1u);
}

TEST(DisplayPreview, ThePixelMapChainsTheSelectionAndTheTransparency) {
    ViewerFixture f(300, 200, false, true);
    f.doc.AddSelection(200);
    TestViewer& v = f.Open();
    // Only the address matters: the viewer has to hand the platform context through to the display
    // call unchanged.
    int marker = 0;
    Rect view{0, 0, 400, 400};
    int32_t status = -1;
    v.DisplayPreview(view, &marker, true, status, 1.0);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(f.services.displays.size(), 1u);
    const FakeServices::DisplayCall& call = f.services.displays[0];
    EXPECT_EQ(call.platformContext, &marker);
    EXPECT_EQ(Rect(call.map.bounds), Rect(0, 0, 200, 300));
    // The image of 300 by 200 is centred in the view: (400 - 200) / 2 = 100 rows and (400 - 300) /
    // 2 = 50 columns.
    EXPECT_EQ(call.dstRow, 100);
    EXPECT_EQ(call.dstCol, 50);
    EXPECT_EQ(Rect(call.srcRect), Rect(0, 0, 200, 300));
    EXPECT_EQ(call.map.baseAddr, v.output->Data());
    EXPECT_EQ(call.map.rowBytes, v.output->pixelMap.rowBytes);
    // The selection comes first, from a buffer of its own with one byte per column. The
    // transparency is the fourth plane of the result, so it starts three planeBytes after the
    // first and shares the column step of 4.
    ASSERT_EQ(call.masks.size(), 2u);
    EXPECT_EQ(call.masks[0].maskData, v.source.mask.Data());
    EXPECT_EQ(call.masks[0].rowBytes, v.source.mask.pixelMap.rowBytes);
    EXPECT_EQ(call.masks[0].colBytes, 1);
    EXPECT_EQ(call.masks[1].maskData, static_cast<uint8_t*>(v.output->Data()) + 3 * call.map.planeBytes);
    EXPECT_EQ(call.masks[1].colBytes, call.map.colBytes);
    EXPECT_EQ(call.map.colBytes, 4);
}

TEST(DisplayPreview, APlainDocumentHasNoMasks) {
    ViewerFixture f(300, 200);
    f.Open();
    f.Draw({0, 0, 400, 400});
    ASSERT_EQ(f.services.displays.size(), 1u);
    EXPECT_EQ(f.services.displays[0].map.masks, nullptr);
}

TEST(DisplayPreview, AtEightHundredPercentOnlyTheVisiblePartIsEnlarged) {
    ViewerFixture f(300, 200);
    TestViewer& v = f.Open();
    f.Draw({0, 0, 400, 400});
    // The offset (50, 100) is scaled about the centre (200, 200): (50 - 200) * 8 + 200 = -1000 and
    // (100 - 200) * 8 + 200 = -600. The view thus shows columns 1000 to 1400 and rows 600 to 1000
    // of an image of 2400 by 1600.
    v.SetZoom(8.0f);
    Rect view{0, 0, 400, 400};
    EXPECT_EQ(f.Draw(view), 0);
    EXPECT_EQ(view, Rect(0, 0, 400, 400));
    EXPECT_EQ(f.host.renderedRects, (std::vector<Rect>{{0, 0, 200, 300}}));  // at the source scale, once
    ASSERT_EQ(f.services.displays.size(), 2u);
    EXPECT_EQ(Rect(f.services.displays[1].map.bounds), Rect(600, 1000, 1000, 1400));
    EXPECT_EQ(v.zoomedImage.GetRect(), Rect(600, 1000, 1000, 1400));
    EXPECT_EQ(v.zoomedImage.imageBounds, Rect(0, 0, 1600, 2400));

    const size_t reads = f.Reads();
    v.SetOffset(v.offsetX - 100, v.offsetY);
    f.Draw({0, 0, 400, 400});
    EXPECT_EQ(f.Renders(), 1u);
    EXPECT_EQ(Rect(f.services.displays[2].map.bounds), Rect(600, 1100, 1000, 1500));
    // Only the scaled reads of the enlargement, one per plane, each of the visible area.
    ASSERT_EQ(f.Reads(), reads + 3);
    EXPECT_EQ(f.doc.portReads.back(), Rect(600, 1100, 1000, 1500));
}

TEST(DisplayPreview, PointsAndPixelsConvertBetweenViewAndSource) {
    ViewerFixture f(300, 200);
    TestViewer& v = f.Open();
    f.Draw({0, 0, 400, 400});  // the image at (50, 100)
    int32_t x = 0, y = 0;
    v.ConvertPoint(0, 0, x, y, true);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 100);
    // Back to the source the offset is taken off: 53 - 50 = 3 and 102 - 100 = 2. GetPixel must
    // find the same source pixel for the same view point.
    v.ConvertPoint(53, 102, x, y, false);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    std::array<float, 4> color{};
    EXPECT_TRUE(v.GetPixel(53, 102, color));
    EXPECT_FLOAT_EQ(color[0], float(f.doc.Original(0, 3, 2)) / 255.0f);
    EXPECT_FLOAT_EQ(color[2], float(f.doc.Original(2, 3, 2)) / 255.0f);
    // The document has three planes, so the fourth channel is filled with 1; outside the image all
    // four are cleared, even though color still held values.
    EXPECT_EQ(color[3], 1.0f);
    EXPECT_FALSE(v.GetPixel(10, 10, color));
    EXPECT_EQ(color, (std::array<float, 4>{}));

    v.SetZoom(2.0f);
    f.Draw({0, 0, 400, 400});
    // A source point taken to the view and back must return unchanged at an enlarged zoom. The
    // source keeps its width of 300 while the display width doubles to 600.
    v.ConvertPoint(10, 20, x, y, true);
    int32_t back_x = 0, back_y = 0;
    v.ConvertPoint(x, y, back_x, back_y, false);
    EXPECT_EQ(back_x, 10);
    EXPECT_EQ(back_y, 20);
    EXPECT_EQ(v.GetDisplayWidth(), 600u);
    EXPECT_EQ(v.GetDisplayHeight(), 400u);
    EXPECT_EQ(v.GetImageWidth(), 300u);
}

// Ends the program with a message when the scope is not left within a minute: a call that
// blocks for ever fails the test instead of stopping the whole run.
class HangGuard {
public:
    // The wait tests done_ through its predicate, so neither a spurious wakeup nor a notification
    // sent before the thread began to wait misleads it. Only a full minute without done_ ends the
    // program; a blocked call could not be unwound by an exception.
    explicit HangGuard(const char* what)
        : watcher_([this, what] {
              std::unique_lock lock(mutex_);
              if (!left_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) {
                  std::fprintf(stderr, "blocked: %s\n", what);
                  std::abort();
              }
          }) {}
    ~HangGuard() {
        {
            // done_ changes under the mutex so that the change cannot fall between the watcher's
            // test and its wait. The lock is dropped before the notification, and the join keeps
            // the members alive until the thread has finished with them.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        left_.notify_one();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    // Must stay the last member: the thread starts in the initialiser and uses the mutex, the
    // condition and done_, which have to be constructed by then.
    std::thread watcher_;
};

// The host is not held by the main thread here (as it is while a dialog runs), so a property
// question asked while the display holds the host lock would block for ever.
TEST(DisplayPreview, AHighResolutionHostWorksInBackingPixels) {
    // Declared before the fixture, so it is destroyed after it and also watches over the fixture's
    // teardown.
    const HangGuard guard("the preview asks the host's properties while it holds the host lock");
    ViewerFixture f(300, 200);
    f.services.OfferProperties();
    f.services.highResolution = true;
    f.window.scale = 2.0;
    TestViewer& v = f.Open();
    int32_t x = 0, y = 0, width = 200, height = 200, status = -1;
    v.PreviewInLogicalUnits(x, y, width, height, nullptr, true, status, 2.0);
    EXPECT_EQ(status, 0);
    // 400 × 400 backing pixels: the image at (50, 100) in backing pixels, half that in logical.
    EXPECT_EQ(v.offsetX, 50);
    EXPECT_EQ(v.offsetY, 100);
    EXPECT_EQ((std::array<int32_t, 4>{x, y, width, height}), (std::array<int32_t, 4>{25, 50, 150, 100}));
    ASSERT_EQ(f.services.displays.size(), 1u);
    EXPECT_EQ(f.services.displays[0].dstRow, 50);
    EXPECT_EQ(f.services.displays[0].dstCol, 25);
    // The destination and the source rectangle are in logical units, 150 by 100, while the map's
    // bounds stay in backing pixels, 300 by 200.
    EXPECT_EQ(Rect(f.services.displays[0].srcRect), Rect(0, 0, 100, 150));
    EXPECT_EQ(Rect(f.services.displays[0].map.bounds), Rect(0, 0, 200, 300));

    x = 0, y = 0, width = 200, height = 200;
    // UpdatePreview prepares without drawing, so the number of display calls stays at one.
    v.UpdatePreview(x, y, width, height);
    EXPECT_EQ((std::array<int32_t, 4>{x, y, width, height}), (std::array<int32_t, 4>{0, 0, 200, 200}));
    EXPECT_EQ(f.services.displays.size(), 1u);
}

// At a content scale of 2 the source scale follows the zoom up to 2: from 100 % to 200 % the
// source and the cached result are taken anew at scale 2, and the whole view is rendered
// there, not strips of a result of scale 1.
TEST(DisplayPreview, AHighResolutionZoomFrom100To200PercentTakesSourceAndResultToScale2) {
    ViewerFixture f(300, 200);
    f.services.OfferProperties();
    f.services.highResolution = true;
    f.window.scale = 2.0;
    TestViewer& v = f.Open();
    f.Draw({0, 0, 800, 800});
    ASSERT_EQ(v.zoom, 1.0f);
    ASSERT_EQ(v.output->scale, 1.0f);
    const size_t renders = f.Renders();

    v.SetZoom(2.0f);
    v.SetOffset(0, 0);
    EXPECT_EQ(f.Draw({0, 0, 800, 800}), 0);
    EXPECT_EQ(v.source.image.scale, 2.0f);
    EXPECT_EQ(v.output->scale, 2.0f);
    EXPECT_EQ(v.output->imageBounds, Rect(0, 0, 400, 600));
    EXPECT_TRUE(OV::Host::PS::RectMath::Contains(v.output->GetRect(), Rect(0, 0, 200, 200)));
    EXPECT_EQ(f.Renders(), renders + 1);  // one full render at the new scale
    EXPECT_EQ(v.GetDisplayWidth(), 1200u);
    EXPECT_EQ(v.DocumentPixelSize(), 4.0);  // 200 % of the source at scale 2
}

}  // namespace
