#include "OVHostPS/Testing/FakeDocument.h"

#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/Pixels/TileGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

// The effect of these tests: every colour sample becomes max - sample (all planes when asked),
// transparency is copied. It records what it was given.
class RunHost : public TestHost {
public:
    struct RenderCall {
        Rect out;
        int32_t inPlanes, outPlanes, inMode;
        bool inTransparency;
    };
    std::vector<RenderCall> calls;
    bool perPlane = false;
    // While this is unset, the last plane of a buffer with transparency is copied instead of
    // inverted.
    bool invertEverything = false;
    bool planar = false;
    // Runs once per Render call, before any output is written, so a test can examine the samples
    // exactly as the effect receives them.
    std::function<void(ImageBuffer& in)> inspect;

    void Render(Parameters&, ImageBuffer& in, ImageBuffer& out, ImageBuffer&, ImageBuffer* extras) override {
        calls.push_back({out.GetRect(), in.planes, out.planes, in.ImageMode(), in.hasTransparency});
        NoteExtras(extras);
        if (inspect)
            inspect(in);
        const int32_t colors = invertEverything ? out.planes : out.planes - (in.hasTransparency ? 1 : 0);
        const Rect r = out.GetRect();
        for (int32_t p = 0; p < out.planes; ++p)
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x) {
                    const double v = BufferSample(in, p, x, y);
                    SetBufferSample(out, p, x, y, p < colors ? Largest(in.depth) - v : v);
                }
    }
    bool RenderPerPlane() override { return perPlane; }
    bool WantsPlanar() override { return planar; }
};

// The member order matters. doc is built from services, and destruction runs backwards: the
// parameters go before the host that made them, and the host goes while the document and the
// record it is attached to still exist.
struct RunFixture {
    FakeServices services;
    FakeDocument doc;
    intptr_t dataSlot = 0;
    int16_t result = 0;
    RunHost host;
    std::unique_ptr<Parameters> set;

    RunFixture(int32_t mode, int32_t width, int32_t height, bool transparency, bool ports)
        : doc(services, mode, width, height, transparency) {
        // Lets gray documents be rendered as gray. A host without this works on them as RGB, which
        // would break the mode table further down.
        host.gray = true;
        if (ports)
            doc.OfferChannelPorts();
    }
    // Binds the host (after the test has shaped the document) and runs the filter as the
    // start stage would, with the entry's mapping of failures to results.
    FilterResult Run() {
        // result is handed over by address. Dispatch reports through it, and that is the value
        // returned below.
        host.Attach(false, &services.record, &dataSlot, &result, "Orvane Zindle");
        set = host.NewParameters();
        // The callback dereferences set, so the parameters have to exist before the dispatch fires
        // it.
        host.start = [this] { host.RunFilter(*set); };
        host.Dispatch(FILTER_SELECTOR_START);
        return result;
    }
};

TEST(FilterRun, TilesRunInRowsFromTheTopAndReportProgressAfterEach) {
    RunFixture f(FILTER_MODE_RGB, 300, 300, false, false);
    ASSERT_EQ(f.Run(), 0);
    std::vector<Rect> tiles;
    for (const auto& call : f.host.calls)
        tiles.push_back(call.out);
    // A Rect lists top, left, bottom, right. With 256-pixel tiles the 300 x 300 image splits into
    // two rows of two, and {0, 256, 256, 300} coming second shows that columns advance before
    // rows.
    EXPECT_EQ(tiles,
              (std::vector<Rect>{{0, 0, 256, 256}, {0, 256, 256, 300}, {256, 0, 300, 256}, {256, 256, 300, 300}}));
    EXPECT_EQ(f.services.progressCalls, 4);
    // Four tiles make a total of 4000, which is 1000 units a tile, and the last report has done
    // equal to total.
    EXPECT_EQ(f.services.progressDone, 4000);
    EXPECT_EQ(f.services.progressTotal, 4000);
}

// The host's suggested tile size is used; a single tile reports no progress, two tiles report
// after each, in thousandths of a tile.
TEST(FilterRun, SuggestedTileSizeIsUsedAndProgressComesFromTwoTilesOn) {
    struct Case {
        int32_t width;
        std::vector<Rect> tiles;
        int progressCalls;
        int32_t lastTotal;
    };
    const Case cases[] = {{120, {{0, 0, 50, 120}}, 0, -1}, {201, {{0, 0, 50, 200}, {0, 200, 50, 201}}, 2, 2000}};
    for (const Case& c : cases) {
        RunFixture f(FILTER_MODE_RGB, c.width, 50, false, false);
        f.services.record.outTileWidth = 200;
        f.services.record.outTileHeight = 64;
        ASSERT_EQ(f.Run(), 0);
        std::vector<Rect> tiles;
        for (const auto& call : f.host.calls)
            tiles.push_back(call.out);
        EXPECT_EQ(tiles, c.tiles) << c.width;
        EXPECT_EQ(f.services.progressCalls, c.progressCalls) << c.width;
        EXPECT_EQ(f.services.progressTotal, c.lastTotal) << c.width;
        EXPECT_EQ(f.services.progressDone, c.lastTotal) << c.width;
    }
}

// Two extra inputs reach the render side by side: the second is reached from the first. Without
// extra inputs the render gets none.
TEST(FilterRun, ARenderStepsFromTheFirstExtraInputToTheSecond) {
    using Extras = std::vector<std::optional<std::vector<Rect>>>;
    struct Case {
        std::vector<ExtraInput> asked;
        Extras rendered;
    };
    const Case cases[] = {{{{0, {0, 0, 10, 10}}, {0, {20, 30, 30, 40}}}, {{{{0, 0, 10, 10}, {20, 30, 30, 40}}}}},
                          {{}, {std::nullopt}}};
    for (const Case& c : cases) {
        for (const bool ports : {false, true}) {
            RunFixture f(FILTER_MODE_RGB, 40, 30, false, ports);
            f.host.extraInputs = c.asked;
            ASSERT_EQ(f.Run(), 0) << ports;
            EXPECT_EQ(f.host.renderedExtras, c.rendered) << ports << " " << c.asked.size();
        }
    }
}

TEST(TileGrid, NonPositiveTileSizesAndEmptyRectanglesMakeNoEndlessLoop) {
    // Sizes of 0 and -5 both count as 1, so 3 rows of 2 pixels make 6 tiles.
    EXPECT_EQ(TileGrid({0, 0, 3, 2}, 0, -5).Count(), 6);
    // Top and bottom are both 5: a height of zero gives no tiles although the width is 4.
    EXPECT_EQ(TileGrid({5, 5, 5, 9}, 256, 256).Count(), 0);
}

// Every mode the bubble effect meets, each depth, flat and with transparency, through the
// classic protocol and through channel ports: the effect sees its working mode and the
// document receives the inverted colours (CMYK: converted back with K = 0).
TEST(FilterRun, EveryModeAndDepthOnBothPaths) {
    // mode is what the document holds and working is what Render has to see. CMYK and Lab are
    // rendered as RGB of the same depth, while gray and RGB stay as they are.
    struct Mode {
        int32_t mode;
        int32_t working;
    };
    const Mode modes[] = {{FILTER_MODE_GRAY, FILTER_MODE_GRAY},     {FILTER_MODE_GRAY16, FILTER_MODE_GRAY16},
                          {FILTER_MODE_GRAY32, FILTER_MODE_GRAY32}, {FILTER_MODE_RGB, FILTER_MODE_RGB},
                          {FILTER_MODE_RGB48, FILTER_MODE_RGB48},   {FILTER_MODE_RGB96, FILTER_MODE_RGB96},
                          {FILTER_MODE_CMYK, FILTER_MODE_RGB},      {FILTER_MODE_CMYK64, FILTER_MODE_RGB48},
                          {FILTER_MODE_LAB, FILTER_MODE_RGB},       {FILTER_MODE_LAB48, FILTER_MODE_RGB48}};
    for (const Mode& m : modes)
        for (bool transparency : {false, true})
            for (bool ports : {false, true}) {
                SCOPED_TRACE("mode " + std::to_string(m.mode) + (transparency ? " transparent" : " flat") +
                             (ports ? " ports" : " classic"));
                RunFixture f(m.mode, 40, 30, transparency, ports);
                ASSERT_EQ(f.Run(), 0);
                const int32_t colors = ImageModes::ColorChannels(m.working, 0);
                // 40 x 30 pixels fit in one tile, so there is exactly one call to examine.
                ASSERT_EQ(f.host.calls.size(), 1u);
                EXPECT_EQ(f.host.calls[0].inMode, m.working);
                EXPECT_EQ(f.host.calls[0].inPlanes, colors + (transparency ? 1 : 0));
                EXPECT_EQ(f.host.calls[0].inTransparency, transparency);
                // This tells the two paths apart: a ports case that fell back to the classic
                // protocol would leave the list empty and fail here.
                EXPECT_EQ(f.doc.portReads.empty(), !ports);
                const bool cmyk = ImageModes::ColorSpace(m.mode) == FILTER_SPACE_CMYK;
                const int32_t docColors = ImageModes::ColorChannels(m.mode, 0);
                const double max = Largest(f.doc.depth);
                for (int32_t p = 0; p < f.doc.planes; ++p)
                    for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 29}, std::pair{17, 11}}) {
                        // Planes from docColors upwards are transparency and must come back
                        // unchanged. For RGB with transparency that means planes 0 to 2 are
                        // inverted and plane 3 is not.
                        double expected = p < docColors ? max - f.doc.Original(p, x, y) : f.doc.Original(p, x, y);
                        // Plane 3 is K and counts as a colour, so the line above expects it
                        // inverted. The trip through RGB does not carry it, and the way back sets
                        // it to 0.
                        if (cmyk && p == 3)
                            expected = 0;
                        // Both sides are narrowed to float, so a difference computed here in
                        // double can match a stored sample to within a few units in the last
                        // place.
                        EXPECT_FLOAT_EQ(static_cast<float>(f.doc.Result(p, x, y)), static_cast<float>(expected))
                            << "plane " << p << " at " << x << "," << y;
                    }
            }
}

TEST(FilterRun, PlanesTheDocumentLacksReadAsTheLargestSample) {
    for (int32_t mode : {FILTER_MODE_RGB, FILTER_MODE_RGB48, FILTER_MODE_RGB96}) {
        SCOPED_TRACE(mode);
        RunFixture f(mode, 8, 8, false, true);
        // Asks for transparency that the flat document does not have, so the fourth plane has to
        // be supplied by the host side.
        f.host.transparency = true;
        f.services.record.supportsDummyChannels = 1;
        // Starts above the largest sample of each depth. One smaller sample among the 64 would
        // pull the minimum down, and if inspect never ran the value would stay at 2e9 and fail the
        // check.
        double lowest = 2e9;
        f.host.inspect = [&](ImageBuffer& in) {
            // A failed ASSERT leaves only this lambda, not the test. lowest then keeps its start
            // value, so the comparison after the run fails as well.
            ASSERT_EQ(in.planes, 4);
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    lowest = std::min(lowest, BufferSample(in, 3, x, y));
        };
        ASSERT_EQ(f.Run(), 0);
        EXPECT_EQ(lowest, Largest(ImageModes::BitsPerSample(mode)));
    }
    // The classic conversion pads the same way before converting.
    RunFixture f(FILTER_MODE_CMYK, 8, 8, false, false);
    f.host.transparency = true;
    f.services.record.supportsDummyChannels = 1;
    double lowest = 1e9;
    // The CMYK document is rendered as RGB, so plane 3 of the input is the added transparency
    // plane and not K.
    f.host.inspect = [&](ImageBuffer& in) { lowest = BufferSample(in, 3, 5, 5); };
    ASSERT_EQ(f.Run(), 0);
    EXPECT_EQ(lowest, 255.0);
}

TEST(FilterRun, PerPlaneRenderRunsOnePassPerPlaneWithOnePlaneEach) {
    for (bool ports : {false, true}) {
        SCOPED_TRACE(ports ? "ports" : "classic");
        RunFixture f(FILTER_MODE_RGB, 20, 10, true, ports);
        f.host.perPlane = true;
        // Each plane arrives alone and the check at the end expects all four inverted,
        // transparency included, so the split between colours and transparency in Render is
        // switched off.
        f.host.invertEverything = true;
        ASSERT_EQ(f.Run(), 0);
        // Three colour planes and one transparency plane, on an image of a single tile, make four
        // passes.
        ASSERT_EQ(f.host.calls.size(), 4u);
        for (const auto& call : f.host.calls) {
            EXPECT_EQ(call.inPlanes, 1);
            EXPECT_EQ(call.outPlanes, 1);
        }
        for (int32_t p = 0; p < 4; ++p)
            EXPECT_EQ(f.doc.Result(p, 7, 3), 255 - f.doc.Original(p, 7, 3)) << p;
    }
}

TEST(FilterRun, PlanarBuffersWithoutHostLayoutsAreConvertedBothWays) {
    RunFixture f(FILTER_MODE_RGB48, 12, 9, true, false);
    // Render reaches its samples through BufferSample and does not depend on the layout, so a
    // mistake in either conversion shows as a sample from the wrong plane or place.
    f.host.planar = true;
    ASSERT_EQ(f.Run(), 0);
    // This is the last pixel of the 12 x 9 image, where a wrong row stride has had eight rows to
    // add up. 32768 is the largest 16-bit sample.
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(f.doc.Result(p, 11, 8), p < 3 ? 32768 - f.doc.Original(p, 11, 8) : f.doc.Original(p, 11, 8));
}

TEST(FilterRun, CancelAfterATileKeepsTheTilesAlreadyWritten) {
    RunFixture f(FILTER_MODE_GRAY, 300, 300, false, false);
    f.doc.abortAfterTiles = 2;
    EXPECT_EQ(f.Run(), FILTER_ERR_CANCEL);
    EXPECT_EQ(f.host.calls.size(), 2u);
    // The probes are plane, x, y, one in each tile. Tiles run in rows, so the two finished ones
    // cover the top 256 rows: (290, 10) is inverted, while (10, 290) lies in the third tile and is
    // untouched.
    EXPECT_EQ(f.doc.Result(0, 10, 10), 255 - f.doc.Original(0, 10, 10));
    EXPECT_EQ(f.doc.Result(0, 290, 10), 255 - f.doc.Original(0, 290, 10));
    EXPECT_EQ(f.doc.Result(0, 10, 290), f.doc.Original(0, 10, 290));
    EXPECT_EQ(f.doc.Result(0, 290, 290), f.doc.Original(0, 290, 290));
}

TEST(FilterRun, HostFailuresEndTheRunWithTheirCodes) {
    struct Case {
        const char* name;
        int32_t mode;
        bool ports;
        // Applied between construction and Run, so it can change the record, the document or the
        // host before anything is bound.
        std::function<void(RunFixture&)> shape;
        FilterResult expected;
    };
    const Case cases[] = {
        {"advance refused", FILTER_MODE_RGB, false,
         [](RunFixture& f) {
             f.doc.failAdvanceAfter = 3;
             // The same -7 is expected from Run, which shows that the host's own code is passed on
             // and not replaced.
             f.doc.failWith = -7;
         },
         -7},
        {"no advance callback", FILTER_MODE_RGB, false, [](RunFixture& f) { f.services.record.advanceState = nullptr; },
         FILTER_ERR_HOST_CAPABILITY},
        {"extra plane without dummy planes", FILTER_MODE_RGB, true, [](RunFixture& f) { f.host.transparency = true; },
         FILTER_ERR_HOST_CAPABILITY},
        {"channel without write port", FILTER_MODE_CMYK, true,
         [](RunFixture& f) { f.doc.channels[2].writePort = nullptr; }, FILTER_ERR_PARAM},
        {"failed channel read", FILTER_MODE_RGB, true,
         [](RunFixture& f) {
             // The second channel's port now covers 4 x 4 pixels while the tile needs 16 x 16, so
             // its read fails.
             FakeDocument::PortOf(f.doc.channels[1].port).bounds = {0, 0, 4, 4};
         },
         FILTER_ERR_HOST_CAPABILITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f(c.mode, 16, 16, false, c.ports);
        c.shape(f);
        EXPECT_EQ(f.Run(), c.expected);
        // Only the case without a write port on channel 2 gives this code. Channel 0 has a good
        // port, so finding it unchanged shows that writing did not go channel by channel up to the
        // bad one.
        if (c.expected == FILTER_ERR_PARAM) {
            EXPECT_EQ(f.doc.Result(0, 3, 3), f.doc.Original(0, 3, 3));  // nothing written
        }
    }
}

// The document's colour space converts as the fake's suite does, but the way back to CMYK
// refuses once a number of its batches (rows) have succeeded.
struct RefusingWayBack {
    // Static because the suite holds a plain function pointer, which can carry no state of its
    // own. The case sets it again before each run, classic and ports alike.
    static inline int batchesLeft = 0;
    static FilterResult Convert8(int16_t from, int16_t to, FilterColor8* colors, int16_t count) {
        // The target space is tested first, so conversions towards RGB do not use up the count.
        // Starting from 3, the calls see 3, 2 and 1 and pass, and the fourth sees 0 and is
        // refused.
        if (to == FILTER_SPACE_CMYK && batchesLeft-- <= 0)
            return FILTER_ERR_HOST_CAPABILITY;
        return FakeDocument::Convert8(from, to, colors, count);
    }
};

// A colour conversion the plug-in cannot make ends the run with a message and leaves the
// tile's pixels as they were: without the suite nothing is read or rendered, and a suite that
// fails partway through the way back writes none of the tile's rows.
TEST(FilterRun, ConversionsTheHostCannotMakeEndTheRunAndWriteNothing) {
    struct Case {
        const char* name;
        int32_t mode;
        std::function<void(RunFixture&)> shape;
        const char* message;
        // Expected Render calls: 0 when the input cannot be converted, 1 when only the way back
        // fails, since the effect has run by then.
        size_t renders;
    };
    const Case cases[] = {
        {"no colour suite", FILTER_MODE_CMYK, [](RunFixture& f) { f.doc.offerColors = false; },
         "Cannot convert CMYK pixels to RGB: the host offers no colour conversion", 0},
        {"no 16-bit conversion", FILTER_MODE_LAB48, [](RunFixture& f) { f.doc.colorSuite.convert16 = nullptr; },
         "Cannot convert Lab pixels to RGB: the host offers no colour conversion", 0},
        {"way back fails at the fourth row", FILTER_MODE_CMYK,
         [](RunFixture& f) {
             RefusingWayBack::batchesLeft = 3;
             f.doc.colorSuite.convert8 = &RefusingWayBack::Convert8;
         },
         "Cannot convert RGB pixels to CMYK: the host's colour conversion failed", 1},
    };
    for (const Case& c : cases)
        for (bool ports : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ports ? " ports" : " classic"));
            RunFixture f(c.mode, 16, 16, false, ports);
            c.shape(f);
            ASSERT_EQ(f.Run(), FILTER_ERR_STRING);
            const uint8_t* text = f.services.errorString;
            // The error string carries its length in byte 0 and its text from byte 1, so it is
            // rebuilt from that length and not read up to a terminator.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), c.message);
            EXPECT_EQ(f.host.calls.size(), c.renders);
            // Compares the whole sample store, so the rows converted before the refusal would show
            // if they had been written.
            EXPECT_EQ(f.doc.result, f.doc.original);
        }
}

// A target layer whose channels start away from the merged composite's corner is read at
// its offset, so the effect still sees the image's pixels at the image's coordinates.
TEST(FilterRun, TargetLayerOffsetMovesEveryChannelRead) {
    RunFixture f(FILTER_MODE_RGB, 10, 6, false, true);
    // Copied before the bounds are changed below, so the merged list keeps the unshifted corner
    // that the offset is measured from.
    std::vector<FilterChannelInfo> merged(f.doc.channels.begin(), f.doc.channels.end());
    // The copies still link into the document's own channels and are relinked among themselves.
    // The vector must not grow afterwards, because the links point into its storage.
    for (size_t i = 0; i + 1 < merged.size(); ++i)
        merged[i].next = &merged[i + 1];
    f.doc.info.mergedCompositeChannels = merged.data();
    for (FilterChannelInfo& c : f.doc.channels) {
        // Moves the 6 rows by 10 columns down by 2 and right by 3 without changing their size.
        c.bounds = {2, 3, 8, 13};
        FakeDocument::PortOf(c.port).bounds = c.bounds;
    }
    std::vector<double> seen;
    f.host.inspect = [&](ImageBuffer& in) { seen = {BufferSample(in, 0, 0, 0), BufferSample(in, 2, 9, 5)}; };
    ASSERT_EQ(f.Run(), 0);
    ASSERT_FALSE(f.doc.portReads.empty());
    EXPECT_EQ(f.doc.portReads.front(), Rect(2, 3, 8, 13));
    // Pixel (9, 5) is the last of the image and sits at (12, 7) in the shifted channel. Leaving
    // out the offset would return another sample or miss the image.
    EXPECT_EQ(seen, (std::vector<double>{f.doc.Original(0, 0, 0), f.doc.Original(2, 9, 5)}));
}

// Deep channels of an old description are read as 8 bits through scaled reads (a preview at
// another scale); at full scale the classic protocol serves them at their depth.
TEST(FilterRun, DeepChannelsOfAnOldDescriptionAreReadAsEightBits) {
    RunFixture f(FILTER_MODE_RGB48, 8, 8, false, false);
    f.doc.OfferChannelPorts(2);
    f.host.Attach(false, &f.services.record, &f.dataSlot, &f.result, "Orvane Zindle");
    ImageBuffer preview(f.host.Call());
    f.host.AcquirePreview(preview, 0, {0, 0, 4, 4}, 0.5f);
    EXPECT_EQ(preview.ImageMode(), FILTER_MODE_RGB48);
    const double eight = std::floor(f.doc.Original(1, 2, 2) * 255 / 32768);
    EXPECT_EQ(BufferSample(preview, 1, 1, 1), std::floor(eight * 32768 / 255));
    EXPECT_EQ(preview.imageBounds, Rect(0, 0, 4, 4));
    f.doc.portReads.clear();
    ImageBuffer full(f.host.Call());
    f.host.Acquire(full, 0, {0, 0, 8, 8}, FILTER_MODE_RGB48, -1, 0, 1.0f, false);
    EXPECT_TRUE(f.doc.portReads.empty());
    EXPECT_EQ(BufferSample(full, 1, 2, 2), f.doc.Original(1, 2, 2));
}

TEST(FilterRun, ScaledReadEnlargesThroughATemporaryPort) {
    RunFixture f(FILTER_MODE_GRAY, 4, 4, false, true);
    f.host.Attach(false, &f.services.record, &f.dataSlot, &f.result, "Orvane Zindle");
    ImageBuffer source(f.host.Call());
    f.host.Acquire(source, 0, {0, 0, 4, 4}, FILTER_MODE_GRAY, -1, 0, 1.0f, false);
    ImageBuffer zoomed(f.host.Call());
    f.host.ReadScaled(zoomed, source, {0, 0, 8, 8}, 2.0f);
    EXPECT_EQ(zoomed.imageBounds, Rect(0, 0, 8, 8));
    EXPECT_EQ(BufferSample(zoomed, 0, 5, 7), f.doc.Original(0, 2, 3));

    f.host.channelPorts = nullptr;
    EXPECT_THROW(f.host.ReadScaled(zoomed, source, {0, 0, 8, 8}, 2.0f), Host::ErrorAlreadySet);
    EXPECT_EQ(f.result, FILTER_ERR_HOST_CAPABILITY);
    f.host.channelPorts = &f.doc.portsSuite;  // released at teardown like an acquired suite
}

}  // namespace
