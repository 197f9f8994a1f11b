#include "OVHostPS/Testing/FakeHost.h"

#include "OVHostPS/Pixels/ImageBuffer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

struct ImageBufferTest : ::testing::Test, AttachedHost {
    // Every sample of plane p at (y, x) gets a value that names it.
    static uint8_t Tag(int32_t y, int32_t x, int32_t p) { return uint8_t(y * 16 + x * 4 + p); }

    static void Fill(ImageBuffer& buffer) {
        const Rect r = buffer.GetRect();
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                for (int32_t p = 0; p < buffer.planes; ++p)
                    *buffer.SampleAt(y, x, p) = Tag(y, x, p);
    }
};

TEST_F(ImageBufferTest, PrivateLayoutsInterleavedAndPlanar) {
    ImageBuffer interleaved(host.Call());
    interleaved.AllocatePrivate(host.Call(), {2, 3, 6, 8}, FILTER_MODE_RGB48, -1, false);
    EXPECT_EQ(interleaved.depth, 16);
    EXPECT_EQ(interleaved.planes, 3);
    EXPECT_EQ(interleaved.pixelMap.planeBytes, 2);
    EXPECT_EQ(interleaved.pixelMap.colBytes, 6);
    EXPECT_EQ(interleaved.pixelMap.rowBytes, 30);
    EXPECT_FALSE(interleaved.IsPlanar());
    EXPECT_EQ(interleaved.imageBounds, (Rect{2, 3, 6, 8}));
    EXPECT_EQ(interleaved.pixelMap.version, 1);

    ImageBuffer planar(host.Call());
    planar.AllocatePrivate(host.Call(), {0, 0, 4, 5}, FILTER_MODE_GRAY32, 2, true);
    EXPECT_EQ(planar.pixelMap.colBytes, 4);
    EXPECT_EQ(planar.pixelMap.rowBytes, 20);
    EXPECT_EQ(planar.pixelMap.planeBytes, 80);
    EXPECT_TRUE(planar.IsPlanar());
    EXPECT_EQ(services.allocationSizes, (std::vector<int32_t>{(120 + 63) & ~31, (160 + 63) & ~31}));
}

TEST_F(ImageBufferTest, AllPlanesIncludeTheLayersTransparency) {
    ImageBuffer buffer(host.Call());
    buffer.AllocatePrivate(host.Call(), {0, 0, 2, 2}, FILTER_MODE_RGB, -1, false);
    EXPECT_EQ(buffer.planes, 3);
    EXPECT_FALSE(buffer.hasTransparency);
    services.record.filterCase = FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION;
    buffer.AllocatePrivate(host.Call(), {0, 0, 2, 2}, FILTER_MODE_RGB, -1, false);
    EXPECT_EQ(buffer.planes, 4);
    EXPECT_TRUE(buffer.hasTransparency);
    services.record.planes = 5;
    buffer.AllocatePrivate(host.Call(), {0, 0, 2, 2}, FILTER_MODE_MULTICHANNEL, -1, false);
    EXPECT_EQ(buffer.planes, 6);
}

TEST_F(ImageBufferTest, EmptyRectHoldsNothing) {
    ImageBuffer buffer(host.Call());
    buffer.AllocatePrivate(host.Call(), {5, 5, 5, 9}, FILTER_MODE_RGB, -1, false);
    EXPECT_EQ(buffer.GetRect(), Rect());
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_TRUE(services.allocationSizes.empty());
}

TEST_F(ImageBufferTest, ResizeKeepsPointerForSameRectAndSamplesOfTheOverlap) {
    ImageBuffer buffer(host.Call());
    buffer.AllocatePrivate(host.Call(), {0, 0, 4, 4}, FILTER_MODE_RGB, -1, false);
    Fill(buffer);
    void* data = buffer.Data();
    buffer.Resize({0, 0, 4, 4});
    EXPECT_EQ(buffer.Data(), data);

    buffer.Resize({2, 0, 6, 4});  // the lower half stays
    EXPECT_EQ(buffer.GetRect(), (Rect{2, 0, 6, 4}));
    for (int32_t y = 2; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            for (int32_t p = 0; p < 3; ++p)
                EXPECT_EQ(*buffer.SampleAt(y, x, p), Tag(y, x, p));
    EXPECT_EQ(services.liveBuffers.size(), 1u);  // the old storage went back to the host
}

TEST_F(ImageBufferTest, ResizeOfPlanarCopiesEachPlane) {
    ImageBuffer buffer(host.Call());
    buffer.AllocatePrivate(host.Call(), {0, 0, 3, 3}, FILTER_MODE_RGB, -1, true);
    Fill(buffer);
    buffer.Resize({1, 1, 4, 4});
    EXPECT_TRUE(buffer.IsPlanar());
    for (int32_t p = 0; p < 3; ++p)
        EXPECT_EQ(*buffer.SampleAt(2, 2, p), Tag(2, 2, p));
}

TEST_F(ImageBufferTest, CopyOverlapFromTransparencyBufferTakesTheColourSamples) {
    services.record.filterCase = FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION;
    ImageBuffer source(host.Call());
    source.AllocatePrivate(host.Call(), {0, 0, 3, 3}, FILTER_MODE_RGB, -1, false);
    ASSERT_EQ(source.pixelMap.colBytes, 4);
    Fill(source);
    ImageBuffer target(host.Call());
    target.AllocatePrivate(host.Call(), {1, 1, 4, 4}, FILTER_MODE_RGB, 3, false);
    std::fill_n(static_cast<uint8_t*>(target.Data()), 27, 0xEE);
    target.CopyOverlap(source);
    EXPECT_EQ(*target.SampleAt(2, 2, 0), Tag(2, 2, 0));
    EXPECT_EQ(*target.SampleAt(2, 2, 2), Tag(2, 2, 2));
    EXPECT_EQ(*target.SampleAt(1, 2, 1), Tag(1, 2, 1));
    EXPECT_EQ(*target.SampleAt(3, 3, 0), 0xEE);  // outside the overlap
}

TEST_F(ImageBufferTest, ClearRectZeroesOnlyInside) {
    ImageBuffer buffer(host.Call());
    buffer.AllocatePrivate(host.Call(), {0, 0, 4, 4}, FILTER_MODE_RGB, -1, true);
    Fill(buffer);
    buffer.ClearRect({1, 1, 3, 10});
    EXPECT_EQ(*buffer.SampleAt(1, 3, 2), 0);
    EXPECT_EQ(*buffer.SampleAt(2, 1, 0), 0);
    EXPECT_EQ(*buffer.SampleAt(0, 1, 0), Tag(0, 1, 0));
    EXPECT_EQ(*buffer.SampleAt(1, 0, 1), Tag(1, 0, 1));
}

TEST_F(ImageBufferTest, SubViewMovesTheDataToTheNewCorner) {
    ImageBuffer buffer(host.Call());
    buffer.AllocatePrivate(host.Call(), {0, 0, 4, 4}, FILTER_MODE_RGB, -1, false);
    Fill(buffer);
    ImageBuffer view(host.Call());
    view.SubView(buffer, {2, 1, 9, 3});
    EXPECT_EQ(view.GetRect(), (Rect{2, 1, 4, 3}));
    EXPECT_EQ(view.Data(), buffer.SampleAt(2, 1, 0));
    EXPECT_EQ(view.pixelMap.rowBytes, buffer.pixelMap.rowBytes);
    EXPECT_EQ(*view.SampleAt(3, 2, 1), Tag(3, 2, 1));
    EXPECT_EQ(view.storage.Address(), nullptr);
    view.SubView(buffer, {10, 10, 12, 12});
    EXPECT_EQ(view.Data(), nullptr);
}

TEST_F(ImageBufferTest, ScatterAndGatherRows) {
    ImageBuffer planar(host.Call());
    planar.AllocatePrivate(host.Call(), {0, 0, 2, 3}, FILTER_MODE_RGB48, -1, true);
    const uint16_t interleaved[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    planar.ScatterRow(interleaved, planar.SampleAt(1, 0, 0));
    const auto* plane1 = reinterpret_cast<const uint16_t*>(planar.SampleAt(1, 0, 1));
    EXPECT_EQ(plane1[0], 2);
    EXPECT_EQ(plane1[2], 8);
    uint16_t back[9] = {};
    planar.GatherRow(planar.SampleAt(1, 0, 0), back);
    EXPECT_TRUE(std::equal(back, back + 9, interleaved));
    EXPECT_EQ(planar.PlanesInMode(FILTER_MODE_CMYK64), 4);
    EXPECT_EQ(planar.PlanesInMode(FILTER_MODE_GRAY16), 1);
}

TEST_F(ImageBufferTest, WrapInputTakesTheDeliveredShape) {
    uint8_t delivered[64] = {};
    FilterRecord& r = services.record;
    r.inData = delivered;
    r.inRowBytes = 16;
    r.inLoPlane = 0;
    r.inHiPlane = 2;
    r.supportsDummyChannels = 1;
    r.inPostDummyPlanes = 1;
    r.imageMode = FILTER_MODE_RGB48;
    r.depth = 16;
    r.filterRect = {0, 0, 100, 200};
    services.bigDocument.pluginUsing32BitCoordinates = 0;
    host.transparency = true;
    ImageBuffer buffer(host.Call());
    buffer.scale = 0.5f;
    buffer.WrapInput(host.Call(), {0, 0, 2, 2});
    EXPECT_EQ(buffer.planes, 4);
    EXPECT_TRUE(buffer.hasTransparency);
    EXPECT_EQ(buffer.depth, 16);
    EXPECT_EQ(buffer.pixelMap.colBytes, 8);
    EXPECT_EQ(buffer.pixelMap.planeBytes, 2);
    EXPECT_EQ(buffer.pixelMap.imageMode, FILTER_MODE_RGB48);
    EXPECT_EQ(buffer.Data(), delivered);
    EXPECT_EQ(buffer.imageBounds, (Rect{0, 0, 50, 100}));

    r.supportsAlternateLayouts = 1;
    r.wantLayout = FILTER_LAYOUT_PLANAR;
    r.inColumnBytes = 2;
    r.inPlaneBytes = 8;
    host.inDialog = true;
    buffer.WrapInput(host.Call(), {0, 0, 2, 2});
    EXPECT_TRUE(buffer.IsPlanar());
    EXPECT_EQ(buffer.pixelMap.imageMode, FILTER_MODE_RGB);  // shown through its 8-bit mode
    EXPECT_EQ(buffer.depth, 16);
}

TEST_F(ImageBufferTest, WrapOutputUsesTheTileAndWrapMaskOneBytePlane) {
    uint8_t out[16] = {}, mask[16] = {};
    FilterRecord& r = services.record;
    r.outData = out;
    r.outRowBytes = 12;
    r.outLoPlane = 0;
    r.outHiPlane = 2;
    r.maskData = mask;
    r.maskRowBytes = 4;
    ImageBuffer output(host.Call()), maskBuffer(host.Call());
    output.WrapOutput(host.Call(), {4, 4, 8, 8});
    EXPECT_EQ(output.GetRect(), (Rect{4, 4, 8, 8}));
    EXPECT_EQ(output.pixelMap.colBytes, 3);
    EXPECT_EQ(output.Data(), out);
    maskBuffer.WrapMask(host.Call(), {0, 0, 4, 4});
    EXPECT_EQ(maskBuffer.planes, 1);
    EXPECT_EQ(maskBuffer.pixelMap.rowBytes, 4);
    EXPECT_EQ(maskBuffer.pixelMap.colBytes, 1);
    EXPECT_EQ(maskBuffer.Data(), mask);
}

}  // namespace
