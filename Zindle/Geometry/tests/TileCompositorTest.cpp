#include "Zindle/Geometry/TileCompositor.h"

#include "Zindle/Geometry/Testing/SampleValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace {

using namespace Zindle;

using namespace Zindle::Testing;

// Samples of one depth in an interleaved buffer whose pixels may be padded beyond their planes.
class Samples {
public:
    // The fill of 0xAB marks what was never written: padding, or a whole destination, that still
    // holds it has not been touched.
    Samples(int32_t columns, int32_t rows, int32_t planeCount, int32_t sampleDepth, int32_t padding = 0)
        : width(columns),
          planes(planeCount),
          depth(sampleDepth),
          columnBytes((planeCount + padding) * sampleDepth / 8),
          bytes(size_t(columns) * size_t(rows) * size_t(columnBytes), 0xAB) {}

    void Set(int32_t x, int32_t y, int32_t k, double value) { WriteSample(&bytes[Offset(x, y, k)], depth, value); }
    double Get(int32_t x, int32_t y, int32_t k) const { return ReadSample(&bytes[Offset(x, y, k)], depth); }

    // The view points into bytes, so it holds only while this object lives and the vector is not
    // resized. Rows follow each other without a gap; only pixels can be padded.
    TileCompositor::Samples View() { return {bytes.data(), ptrdiff_t(width) * columnBytes, columnBytes}; }

    // Members are initialised in the order of declaration, so columnBytes has to stay ahead of
    // bytes, whose size is computed from it.
    int32_t width, planes, depth, columnBytes;
    std::vector<uint8_t> bytes;

private:
    // With 3 planes, 1 of padding and depth 16 a pixel takes 8 bytes, so sample 2 of pixel (1, 0)
    // starts at 8 + 4 = 12.
    size_t Offset(int32_t x, int32_t y, int32_t k) const {
        return (size_t(y) * width + x) * columnBytes + size_t(k) * depth / 8;
    }
};

// Planes and depth are taken from the source alone; the destination must have been made with the
// same ones, though its padding may differ.
TileCompositor::Target TargetOf(Samples& source, Samples& destination, int32_t width, int32_t height) {
    return {source.View(), destination.View(), width, height, source.planes, source.depth};
}

// Only the first planes entries of source and expected are used; the rest are left zero by the
// shorter initialisers.
struct Case {
    int32_t planes, depth;
    std::array<double, 4> source;
    std::array<uint8_t, 4> bubble;  // R, G, B, alpha
    std::array<double, 4> expected;
};

TEST(TileCompositor, BlendsAtEveryLayoutAndDepth) {
    // With 1 or 2 planes, v is the mean of R, G and B: (30 + 60 + 90) / 3 = 60. The last of 2 or 4
    // planes is alpha and blends towards full: (255 × 51 + 80 × 204) / 255 = 115. At depths 8 and
    // 16 the result is truncated, as 177.8 to 177. Depth 16 has its full level at 32768, yet an
    // alpha of 0 lets even 65535 through.
    const Case cases[] = {
        // depth 8: (v × a + s × (255 − a)) / 255
        {1, 8, {40}, {255, 0, 0, 255}, {85}},
        {1, 8, {0}, {255, 255, 255, 128}, {128}},
        {2, 8, {10, 0}, {30, 60, 90, 255}, {60, 255}},
        {2, 8, {200, 100}, {0, 0, 0, 0}, {200, 100}},
        {3, 8, {0, 100, 255}, {255, 255, 255, 128}, {128, 177, 255}},
        {4, 8, {1, 2, 3, 0}, {90, 120, 250, 255}, {90, 120, 250, 255}},
        {4, 8, {50, 60, 70, 80}, {250, 0, 100, 51}, {90, 48, 76, 115}},
        // depth 16: v' = v × 32768 / 255 first
        {1, 16, {7}, {255, 0, 0, 255}, {10922}},
        {2, 16, {9, 0}, {255, 255, 255, 255}, {32768, 32768}},
        {3, 16, {0, 0, 0}, {255, 255, 255, 128}, {16448, 16448, 16448}},
        {4, 16, {32768, 1000, 0, 0}, {0, 128, 255, 255}, {0, 16448, 32768, 32768}},
        {3, 16, {500, 32768, 65535}, {0, 0, 0, 0}, {500, 32768, 65535}},
        // depth 32: ((v / 255) × a + s × (255 − a)) / 255 in single precision
        {1, 32, {0.25}, {255, 255, 255, 255}, {1.0}},
        {2, 32, {0.5, 0.0}, {255, 0, 0, 255}, {85.0f / 255.0f, 1.0}},
        {3, 32, {0.0, 0.2, 1.0}, {255, 255, 255, 255}, {1.0, 1.0, 1.0}},
        {4,
         32,
         {0.0, 0.0, 0.0, 0.0},
         {255, 255, 255, 128},
         {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f}},
    };
    for (const Case& c : cases) {
        Samples source(1, 1, c.planes, c.depth);
        Samples destination(1, 1, c.planes, c.depth);
        for (int32_t k = 0; k < c.planes; ++k)
            source.Set(0, 0, k, c.source[k]);
        const uint8_t rgb[3] = {c.bubble[0], c.bubble[1], c.bubble[2]};
        TileCompositor::Composite(TargetOf(source, destination, 1, 1), {rgb, &c.bubble[3], 1});
        for (int32_t k = 0; k < c.planes; ++k)
            EXPECT_FLOAT_EQ(float(destination.Get(0, 0, k)), float(c.expected[k]))
                << c.planes << " planes, depth " << c.depth << ", channel " << k;
    }
}

// Each pixel takes its own bubble pixel and source pixel; bytes between pixels are not written.
TEST(TileCompositor, FollowsStridesOfSourceDestinationAndBubble) {
    // Pixels are 4 bytes apart in the source and 5 in the destination, so using one stride for
    // both would shift the samples. Each source sample gets a value of its own, 10 × pixel +
    // plane, which makes a mix-up show.
    Samples source(3, 2, 3, 8, 1);
    Samples destination(3, 2, 3, 8, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t k = 0; k < 3; ++k)
                source.Set(x, y, k, 10 * (y * 3 + x) + k);
    // Bubble rows of 4 pixels; the pixel at (1, 1) is opaque white, the others transparent.
    std::vector<uint8_t> rgb(4 * 2 * 3, 0);
    std::vector<uint8_t> alpha(4 * 2, 0);
    // Index 5 is pixel (1, 1) only with rows of 4. If the tile's width of 3 were taken as the row
    // length, the white would land on (2, 1).
    alpha[4 + 1] = 255;
    std::fill_n(rgb.begin() + 3 * (4 + 1), 3, 255);
    TileCompositor::Composite(TargetOf(source, destination, 3, 2), {rgb.data(), alpha.data(), 4});
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_EQ(destination.Get(x, y, k), x == 1 && y == 1 ? 255.0 : source.Get(x, y, k));
    for (size_t pixel = 0; pixel < 6; ++pixel)
        for (size_t pad = 3; pad < 5; ++pad)
            EXPECT_EQ(destination.bytes[pixel * 5 + pad], 0xAB);
}

TEST(TileCompositor, LeavesOtherLayoutsUnwritten) {
    // Two plane counts outside 1 to 4 and two depths other than 8, 16 and 32. Source and
    // destination start with different bytes, so a write by either call would show.
    const struct { int32_t planes, depth; } layouts[] = {{5, 8}, {0, 8}, {3, 1}, {3, 24}};
    const uint8_t rgb[3] = {255, 255, 255};
    const uint8_t alpha = 255;
    for (const auto& l : layouts) {
        EXPECT_FALSE(TileCompositor::Supports(l.planes, l.depth));
        std::vector<uint8_t> source(64, 1);
        std::vector<uint8_t> destination(64, 7);
        const TileCompositor::Target target{{source.data(), 8, 8}, {destination.data(), 8, 8}, 1, 1, l.planes, l.depth};
        TileCompositor::Composite(target, {rgb, &alpha, 1});
        TileCompositor::CopyUntouched(target);
        EXPECT_EQ(destination, std::vector<uint8_t>(64, 7));
    }
}

// Floats 0 to 1: both zeros, both ends and one that s × 255 / 255 does not give back.
void FillWithSamplesInRange(Samples& samples, std::mt19937& random) {
    // These go into the first four samples, so the buffer needs at least that many, and exactly 3
    // rows for all of it to be filled.
    const double ends[] = {-0.0, 0.0, 1.0, 0x1.0123p-7};
    std::uniform_real_distribution<double> level(0.0, 1.0);
    size_t n = 0;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < samples.width; ++x)
            for (int32_t k = 0; k < samples.planes; ++k, ++n)
                samples.Set(x, y, k, n < std::size(ends) ? ends[n] : level(random));
}

// The copy of an untouched tile writes exactly what compositing a transparent bubble writes.
TEST(TileCompositor, CopyOfUntouchedTileEqualsTransparentComposite) {
    std::mt19937 random(7);
    for (int32_t depth : {8, 16, 32}) {
        for (int32_t planes = 1; planes <= 4; ++planes) {
            for (int32_t padding : {0, 1}) {
                Samples source(5, 3, planes, depth, padding);
                std::uniform_int_distribution<int> byte(0, 255);
                for (auto& b : source.bytes)
                    b = uint8_t(byte(random));
                // Random bytes read as floats could be NaN, infinite or far outside 0 to 1, so at
                // this depth the samples are replaced by ones in range. Padding keeps its random
                // bytes.
                if (depth == 32)
                    FillWithSamplesInRange(source, random);
                Samples composited(5, 3, planes, depth, padding);
                Samples copied(5, 3, planes, depth, padding);
                const std::vector<uint8_t> rgb(5 * 3 * 3, 200);
                const std::vector<uint8_t> alpha(5 * 3, 0);
                TileCompositor::Composite(TargetOf(source, composited, 5, 3), {rgb.data(), alpha.data(), 5});
                TileCompositor::CopyUntouched(TargetOf(source, copied, 5, 3));
                EXPECT_EQ(copied.bytes, composited.bytes) << planes << " planes, depth " << depth;
                // Padded buffers differ from the source anyway, in the bytes between pixels.
                // Without padding, depths 8 and 16 come back unchanged, but at depth 32 the
                // arithmetic alters some samples: -0.0 becomes 0.0, for one. A plain byte copy
                // would therefore fail there.
                if (padding == 0) {
                    EXPECT_EQ(copied.bytes == source.bytes, depth != 32);
                }
            }
        }
    }
}

// Runs of uncovered pixels (copied) between covered ones (blended) give each pixel what it gets
// composited on its own, at every depth, with padded pixels and bubble rows wider than the tile.
TEST(TileCompositor, UncoveredRunsGiveWhatEachPixelGetsAlone) {
    std::mt19937 random(11);
    constexpr int32_t kWidth = 9;
    constexpr int32_t kHeight = 4;
    constexpr int32_t kRowPixels = 12;
    for (int32_t depth : {8, 16, 32}) {
        for (int32_t planes = 1; planes <= 4; ++planes) {
            Samples source(kWidth, kHeight, planes, depth, 1);
            // The mask keeps samples in range at every depth: a 16-bit one is at most 0x3F3F =
            // 16191, below 32768, and a float at most 0x3F3F3F3F, about 0.75, never negative, NaN
            // or infinite.
            for (auto& b : source.bytes)
                b = uint8_t(random() & 0x3F);
            std::vector<uint8_t> rgb(size_t(kRowPixels) * kHeight * 3);
            std::vector<uint8_t> alpha(size_t(kRowPixels) * kHeight);
            for (auto& b : rgb)
                b = uint8_t(random());
            for (auto& a : alpha)
                a = random() % 3 == 0 ? uint8_t(random()) : 0;  // mostly uncovered, in runs
            Samples whole(kWidth, kHeight, planes, depth, 1);
            Samples alone(kWidth, kHeight, planes, depth, 1);
            TileCompositor::Composite(TargetOf(source, whole, kWidth, kHeight), {rgb.data(), alpha.data(), kRowPixels});
            const TileCompositor::Target all = TargetOf(source, alone, kWidth, kHeight);
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    // The bubble pointers have to move to the same pixel as the part of the
                    // target, 3 bytes per pixel for the colours and 1 for alpha, counted in rows
                    // of 12 rather than 9. A part of one pixel cannot contain a run, so this is
                    // the reference result.
                    const ptrdiff_t pixel = ptrdiff_t(y) * kRowPixels + x;
                    TileCompositor::Composite(TileCompositor::Part(all, x, y, 1, 1),
                                              {rgb.data() + 3 * pixel, alpha.data() + pixel, kRowPixels});
                }
            EXPECT_EQ(whole.bytes, alone.bytes) << planes << " planes, depth " << depth;
        }
    }
}

}  // namespace
