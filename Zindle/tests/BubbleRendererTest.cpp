#include "Zindle/tests/RenderFixture.h"

#include "Zindle/Render/BubbleBounds.h"
#include "Zindle/Render/BubbleCell.h"
#include "Zindle/Render/BubbleDrawing.h"
#include "Zindle/Render/BubbleFit.h"
#include "Zindle/Render/BubbleRenderer.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Render/BubbleTextLayout.h"

#include "Zindle/Canvas/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

using namespace Zindle;

using namespace Zindle::Testing;
using BP = BubbleParameters;

// The document's filter rectangle: 320 × 240 at (10, 20).
const Rect kArea(20, 10, 260, 330);

// A bubble set over kArea; positions and sizes are given in pixels of the area.
class BubbleRendererTest : public ::testing::Test {
protected:
    // The set is created by the plugin and starts without entries, which DefineParameters needs.
    BubbleRendererTest() : set(plugin.NewParameters()) { plugin.DefineParameters(*set); }

    void Body(int32_t shape, double left, double top, double width, double height) {
        // The Store functions write without clamping, so tests can place a body outside the ranges
        // a user could enter.
        set->StoreInt(shape, BP::Shape);
        // Positions are stored as percentages of the area but sizes as they are: a left of 100
        // becomes 100 × 100 / 320 = 31.25, while a width of 100 stays 100.
        set->StoreFloat(left * 100.0 / kArea.Width(), BP::XPosition);
        set->StoreFloat(top * 100.0 / kArea.Height(), BP::YPosition);
        set->StoreFloat(width, BP::Width);
        set->StoreFloat(height, BP::Height);
    }

    void Tip(double x, double y) {
        set->StoreFloat(x * 100.0 / kArea.Width(), BP::XIndicator);
        set->StoreFloat(y * 100.0 / kArea.Height(), BP::YIndicator);
    }

    void Render(TestImage& in, TestImage& out, const Rect& tile) {
        const auto input = in.View(in.rect);
        const auto output = out.View(tile);
        OV::Host::PS::ImageBuffer mask(plugin.Call());
        plugin.Render(*set, *input, *output, mask, nullptr);
    }

    // Renders the whole image in tiles of the given size, as one filter run: prepared first,
    // then the tiles row by row.
    void RenderTiles(TestImage& in, TestImage& out, int32_t tileWidth, int32_t tileHeight) {
        // Drops the cells of an earlier run, so two runs compared with each other are both drawn
        // from scratch.
        plugin.PrepareRender(*set, in.rect);
        ForEachTile(in.rect, tileWidth, tileHeight, [&](const Rect& tile) { Render(in, out, tile); });
    }

    // Declared before the set, which is created from it; members are destroyed in reverse order,
    // so the plugin also outlives the set.
    TestPlugin plugin;
    std::unique_ptr<OV::Host::PS::Parameters> set;
};

TEST_F(BubbleRendererTest, FullCoverageGivesTheBubbleColourAtEveryDepth) {
    Body(BP::Rectangle, 0, 0, 200, 200);
    set->StoreString("", BP::Text);
    set->StoreColor({1.0, 0.0, 0.0}, BP::FillColor);
    const Rect tile(kArea.top + 50, kArea.left + 50, kArea.top + 60, kArea.left + 70);
    // Pure red shows how each layout is filled. Gray is the mean of the components, 255 / 3 = 85;
    // at 16 bits full scale is 32768, and a third of it is cut to 10922. The 32-bit gray is 85 /
    // 255, derived from the 8-bit value. Layouts with 2 or 4 planes end in an alpha channel, which
    // becomes fully opaque.
    const struct {
        int32_t planes, depth;
        std::array<double, 4> expected;
    } cases[] = {
        {1, 8, {85}},
        {2, 8, {85, 255}},
        {3, 8, {255, 0, 0}},
        {4, 8, {255, 0, 0, 255}},
        {1, 16, {10922}},
        {3, 16, {32768, 0, 0}},
        {4, 16, {32768, 0, 0, 32768}},
        {2, 32, {85.0f / 255.0f, 1.0}},
        {3, 32, {1.0, 0.0, 0.0}},
        {4, 32, {1.0, 0.0, 0.0, 1.0}},
    };
    for (const auto& c : cases) {
        TestImage in(plugin, kArea, kArea, c.planes, c.depth);
        TestImage out(plugin, kArea, kArea, c.planes, c.depth);
        Render(in, out, tile);
        for (int32_t k = 0; k < c.planes; ++k)
            EXPECT_FLOAT_EQ(float(out.Sample(tile.left + 3, tile.top + 5, k)), float(c.expected[k]))
                << c.planes << " planes, depth " << c.depth << ", channel " << k;
    }
}

TEST_F(BubbleRendererTest, ColourComponentHalfIsDrawnAs127) {
    Body(BP::Ellipse, 10, 10, 100, 100);
    set->StoreColor({0.5, 0.5, 0.5}, BP::FillColor);
    set->StoreString("", BP::Text);
    TestImage in(plugin, kArea, kArea, 3, 8);
    TestImage out(plugin, kArea, kArea, 3, 8);
    Render(in, out, kArea);
    // The point (60, 60) is the centre of the ellipse, far from its smoothed rim. 0.5 × 255 is
    // 127.5, and the fraction is cut off, not rounded.
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(out.Sample(kArea.left + 60, kArea.top + 60, k), 127);
}

TEST_F(BubbleRendererTest, OtherLayoutsAreLeftUntouched) {
    Body(BP::Rectangle, 0, 0, 320, 240);
    for (const auto& [planes, depth] : {std::pair{5, 8}, std::pair{3, 1}}) {
        TestImage in(plugin, kArea, kArea, planes, depth == 1 ? 8 : depth, 9);
        TestImage out(plugin, kArea, kArea, planes, depth == 1 ? 8 : depth, 77);
        // The memory is laid out for 8 bits and just the reported depth is changed to 1, so the
        // renderer meets an unsupported depth over a valid buffer. Input and output start at 9 and
        // 77, so even a plain copy of the input would show.
        out.buffer.depth = depth;
        Render(in, out, kArea);
        EXPECT_EQ(out.bytes, std::vector<uint8_t>(out.bytes.size(), 77)) << planes << " planes, depth " << depth;
    }
}

// The rectangle's two passes: the first fills the whole box, the second (one pixel smaller)
// covers the inner half of the doubled edge pen, so the outline lies outside the body.
TEST_F(BubbleRendererTest, EdgeLiesOutsideTheBodyAndTheFirstPassFillsIt) {
    set->StoreColor({1.0, 1.0, 1.0}, BP::FillColor);
    set->StoreColor({0.0, 0.0, 1.0}, BP::EdgeColor);
    set->StoreString("", BP::Text);
    Body(BP::Rectangle, 100, 40, 100, 80);  // image columns 110 .. 209, rows 60 .. 139
    // The tip lies at the body's own centre, which keeps the pointer away from the right-hand side
    // sampled below.
    Tip(150, 80);
    const int32_t row = 100;
    for (double thickness : {0.0, 2.0}) {
        set->StoreFloat(thickness, BP::EdgeThickness);
        TestImage in(plugin, kArea, kArea, 3, 8);
        TestImage out(plugin, kArea, kArea, 3, 8);
        Render(in, out, kArea);
        EXPECT_EQ(out.Sample(207, row, 0), 255) << thickness;  // fill inside the body
        EXPECT_EQ(out.Sample(207, row, 2), 255) << thickness;
        // Column 209 is the body's last. With an edge of 2, the second pass is too small to cover
        // it, so the blue pen shows and red drops to 0; without an edge, the fill from the first
        // pass stays.
        EXPECT_EQ(out.Sample(209, row, 0), thickness == 0 ? 255 : 0) << thickness;  // last column
        EXPECT_EQ(out.Sample(211, row, 2), thickness == 0 ? 0 : 255) << thickness;  // the edge outside
        EXPECT_EQ(out.Sample(211, row, 0), 0) << thickness;
        // The body ends at column 210 and an edge of 2 reaches 212, so column 215 keeps the black
        // background in both rounds.
        EXPECT_EQ(out.Sample(215, row, 2), 0) << thickness;
    }
}

TEST_F(BubbleRendererTest, PointerJoinsTheBodyAndReachesTheTip) {
    set->StoreString("", BP::Text);
    set->StoreColor({0.0, 1.0, 0.0}, BP::FillColor);
    Body(BP::Ellipse, 100, 20, 100, 60);  // centre (150, 50) in the area
    Tip(150, 200);
    set->StoreFloat(20.0, BP::IndicatorWidth);
    TestImage in(plugin, kArea, kArea, 3, 8);
    TestImage out(plugin, kArea, kArea, 3, 8);
    Render(in, out, kArea);
    const int32_t x = kArea.left + 150;
    // The ellipse ends at row 80 and the tip is at row 200, so row 120 can be green through the
    // pointer alone.
    EXPECT_EQ(out.Sample(x, kArea.top + 120, 1), 255);     // inside the triangle below the body
    // A pointer 20 wide reaches about 10 pixels to each side of its axis, so 18 is clear of it
    // even with the default 2-pixel outline.
    EXPECT_EQ(out.Sample(x + 18, kArea.top + 120, 1), 0);  // beside it
    EXPECT_EQ(out.Sample(x, kArea.top + 210, 1), 0);       // beyond the tip
}

// Counts dark pixels (text drawn in black over a white body) inside the body's box.
int DarkPixels(const TestImage& out, const Rect& box) {
    // Channel 0 is enough because text is black and the fill white. The threshold of 128 counts
    // the darker half of smoothed glyph edges, and the box excludes its right column and bottom
    // row.
    int dark = 0;
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            dark += out.Sample(x, y, 0) < 128;
    return dark;
}

TEST_F(BubbleRendererTest, RectangleTooSmallForItsInsetShowsNoText) {
    // Outlines are drawn in the default black and would be counted as text, so both are switched
    // off.
    set->StoreFloat(0.0, BP::EdgeThickness);
    set->StoreFloat(0.0, BP::IndicatorThickness);
    Tip(10, 10);
    set->StoreString("Text", BP::Text);
    set->StoreFloat(9.0, BP::FontSize);
    const struct {
        double width, height;
        bool textVisible;
    } cases[] = {{100, 60, true}, {100, 16, false}, {16, 60, false}};
    for (const auto& c : cases) {
        Body(BP::Rectangle, 100, 100, c.width, c.height);
        TestImage in(plugin, kArea, kArea, 3, 8);
        TestImage out(plugin, kArea, kArea, 3, 8);
        Render(in, out, kArea);
        // The counted box stays 2 pixels inside the body on each side, away from its border and
        // the black background. For the 100 × 16 body these are rows 102 to 113 of the area.
        const Rect body(kArea.top + 102, kArea.left + 102, kArea.top + 98 + int32_t(c.height),
                        kArea.left + 98 + int32_t(c.width));
        EXPECT_EQ(DarkPixels(out, body) > 0, c.textVisible) << c.width << " x " << c.height;
    }
}

TEST_F(BubbleRendererTest, TextThatIsNotUtf8IsNotDrawn) {
    set->StoreFloat(0.0, BP::EdgeThickness);
    Tip(10, 10);
    Body(BP::Rectangle, 100, 100, 100, 60);
    const Rect body(kArea.top + 102, kArea.left + 102, kArea.top + 158, kArea.left + 198);
    // The first text is two valid two-byte characters. In the second, C3 announces a continuation
    // byte but 28 is none, and the whole text is dropped, including the readable letters around
    // the bad pair.
    for (const auto& [text, visible] : {std::pair{"\xC3\xA4\xC3\xB6", true}, std::pair{"Te\xC3\x28xt", false}}) {
        set->StoreString(text, BP::Text);
        TestImage in(plugin, kArea, kArea, 3, 8);
        TestImage out(plugin, kArea, kArea, 3, 8);
        Render(in, out, kArea);
        EXPECT_EQ(DarkPixels(out, body) > 0, visible) << text;
    }
}

// A bubble with a body, a pointer and text that crosses many tile edges.
void CrossingBubble(OV::Host::PS::Parameters& set) {
    set.StoreString("Words across tiles\nand lines", BP::Text);
    set.StoreFloat(14.0, BP::FontSize);
    set.StoreFloat(3.0, BP::EdgeThickness);
    set.StoreFloat(2.0, BP::IndicatorThickness);
    set.StoreColor({0.9, 0.8, 0.3}, BP::FillColor);
    set.StoreColor({0.1, 0.2, 0.6}, BP::EdgeColor);
}

TEST_F(BubbleRendererTest, TilesGiveTheSamePixelsAsOneTile) {
    // The 200 × 120 body is larger than a 64 × 48 tile in both directions, so body, pointer and
    // text are all cut by tile borders.
    Body(BP::Ellipse, 40, 30, 200, 120);
    Tip(300, 220);
    CrossingBubble(*set);
    for (int32_t depth : {8, 16, 32}) {
        TestImage in(plugin, kArea, kArea, 3, depth);
        Noise(in, depth);
        TestImage whole(plugin, kArea, kArea, 3, depth);
        TestImage tiled(plugin, kArea, kArea, 3, depth);
        RenderTiles(in, whole, kArea.Width(), kArea.Height());
        RenderTiles(in, tiled, 64, 48);
        EXPECT_EQ(whole.bytes, tiled.bytes) << "depth " << depth;
        // Guards the comparison above, which would also hold if neither run had drawn anything and
        // both had just copied the input.
        EXPECT_NE(whole.bytes, in.bytes);
    }
}

// Settings that arrive unclamped (from presets, blocks or descriptors) still render.
TEST_F(BubbleRendererTest, UnclampedSettingsRenderTheSameEachTime) {
    const uint64_t floats[] = {
        BP::Width,     BP::Height,    BP::IndicatorWidth, BP::EdgeThickness, BP::IndicatorThickness,
        BP::XPosition, BP::YPosition, BP::XIndicator,     BP::YIndicator,    BP::FontSize};
    const Rect tile(kArea.top, kArea.left, kArea.top + 40, kArea.left + 40);
    // Besides NaN and the infinities, 1e300 exceeds the range of a float and 3e9 that of a signed
    // 32-bit integer, so conversions on the way to pixels meet values that do not fit.
    for (double value : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, -1e300, 3e9}) {
        for (uint64_t index : floats) {
            // Define appends its entries, so the old set is first replaced by an empty one;
            // otherwise each round would add 21 more.
            plugin.DefineParameters(*set = OV::Host::PS::Parameters(&plugin));
            set->StoreFloat(0.0, BP::XPosition);
            set->StoreFloat(0.0, BP::YPosition);
            // Stored after the two positions, because the index may be one of them and the extreme
            // value has to win.
            set->StoreFloat(value, index);
            TestImage in(plugin, kArea, kArea, 3, 8, 50);
            TestImage first(plugin, kArea, kArea, 3, 8);
            TestImage second(plugin, kArea, kArea, 3, 8);
            Render(in, first, tile);
            // Nothing is reset between the two renders, so the second may take kept cells where
            // the first drew new ones; the pixels must agree either way.
            Render(in, second, tile);
            EXPECT_EQ(first.bytes, second.bytes) << "entry " << index << " = " << value;
        }
    }
}

// A tile far wider than a cell takes its pixels from many cells, as narrow tiles do.
TEST_F(BubbleRendererTest, WideTileGivesThePixelsOfNarrowTiles) {
    const Rect wide(0, 0, 48, 4400);
    // Body and Tip calculate with kArea, so the percentages of this 4400 × 48 image are worked out
    // here. The body starts at column 4040 and is 120 wide, so it lies on both sides of column
    // 4096.
    set->StoreFloat(4040.0 * 100.0 / 4400.0, BP::XPosition);
    set->StoreFloat(4.0 * 100.0 / 48.0, BP::YPosition);
    set->StoreFloat(4090.0 * 100.0 / 4400.0, BP::XIndicator);
    set->StoreFloat(100.0, BP::YIndicator);
    set->StoreFloat(120.0, BP::Width);
    set->StoreFloat(40.0, BP::Height);
    set->StoreString("Across", BP::Text);
    set->StoreFloat(8.0, BP::FontSize);
    TestImage in(plugin, wide, wide, 3, 8, 128);
    TestImage whole(plugin, wide, wide, 3, 8);
    TestImage tiled(plugin, wide, wide, 3, 8);
    RenderTiles(in, whole, wide.Width(), wide.Height());
    RenderTiles(in, tiled, 128, 48);
    EXPECT_EQ(whole.bytes, tiled.bytes);
    EXPECT_NE(whole.Sample(4096, 24, 0), 128.0);  // the bubble crosses a cell's border
}

TEST_F(BubbleRendererTest, TilesTheBubbleCannotTouchAreCopiedExactly) {
    Body(BP::Ellipse, 10, 10, 60, 40);
    Tip(50, 60);
    for (int32_t depth : {8, 16}) {
        TestImage in(plugin, kArea, kArea, 4, depth);
        std::mt19937 random(depth);
        // Raw random bytes give 16-bit samples above the full scale of 32768 too. A conversion
        // could change those, whereas a copy leaves them alone.
        std::generate(in.bytes.begin(), in.bytes.end(), [&] { return uint8_t(random()); });
        TestImage out(plugin, kArea, kArea, 4, depth);
        // Starts at (150, 100) in the area, while the body ends at (70, 50) and the tip is at (50,
        // 60). Just this tile is rendered, so just its rows are compared.
        const Rect far(kArea.top + 100, kArea.left + 150, kArea.bottom, kArea.right);
        Render(in, out, far);
        for (int32_t y = far.top; y < far.bottom; ++y)
            EXPECT_EQ(std::memcmp(out.SampleAt(far.left, y), in.SampleAt(far.left, y),
                                  size_t(far.Width()) * out.ColumnBytes()),
                      0);
    }
}

TEST_F(BubbleRendererTest, BoundsAreFalseOnlyFarFromEverythingDrawn) {
    Body(BP::Ellipse, 100, 100, 60, 40);  // image box (110, 120) .. (170, 160)
    Tip(130, 220);
    set->StoreString("Incomprehensibilities", BP::Text);
    const BubbleGeometry::Area area{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    const auto touches = [&](const Rect& tile) {
        return BubbleBounds(BubbleSettings::FromParameters(*set), area, 1.0f).Touches(tile);
    };
    EXPECT_TRUE(touches(Rect(130, 130, 140, 140)));   // the body
    EXPECT_TRUE(touches(Rect(225, 135, 235, 145)));   // the pointer near its tip
    EXPECT_FALSE(touches(Rect(135, 60, 145, 75)));    // left of the body: the word is split inside it
    EXPECT_FALSE(touches(Rect(20, 10, 60, 330)));     // above all
    EXPECT_FALSE(touches(Rect(180, 250, 260, 330)));  // beside the body, right of the word
    EXPECT_FALSE(touches(Rect(20, 10, 260, 30)));     // left of the word

    set->StoreFloat(1e7, BP::XPosition);  // beyond what the rasteriser resolves
    set->StoreFloat(1e7, BP::XIndicator);
    EXPECT_TRUE(touches(Rect(20, 10, 60, 330)));
}

// A bubble over every cell of a wide image, drawn into 64 × 48 tiles: the cells kept stay within
// their limit, and cells that have to be drawn again give the same pixels.
TEST_F(BubbleRendererTest, CellsKeptStayFewAndGiveThePixelsOfOneTile) {
    const Rect wide(0, 0, 200, 9000);
    const BubbleGeometry::Area area{wide.Width(), wide.Height(), wide.left, wide.top};
    set->StoreInt(BP::Rectangle, BP::Shape);
    set->StoreFloat(15000.0, BP::Width);
    set->StoreFloat(15000.0, BP::Height);
    set->StoreFloat(0.0, BP::XPosition);
    set->StoreFloat(0.0, BP::YPosition);
    set->StoreColor({0.2, 0.7, 0.4}, BP::FillColor);
    const BubbleSettings settings = BubbleSettings::FromParameters(*set);
    TestImage in(plugin, wide, wide, 3, 8, 128);
    TestImage whole(plugin, wide, wide, 3, 8);
    TestImage tiled(plugin, wide, wide, 3, 8);
    // The plugin's renderer is private, so the test uses one of its own to read CellsKept after
    // each tile.
    BubbleRenderer renderer;
    renderer.RenderArea(settings, whole.Target(in, wide), wide, area, 1.0f);
    // Without this, the tiled run could reuse cells from the single-tile run, and the comparison
    // would prove less.
    renderer.Reset();
    EXPECT_EQ(renderer.CellsKept(), 0u);
    size_t mostKept = 0;
    ForEachTile(wide, 64, 48, [&](const Rect& tile) {
        renderer.RenderArea(settings, tiled.Target(in, tile), tile, area, 1.0f);
        mostKept = std::max(mostKept, renderer.CellsKept());
    });
    // Equality checks both sides: the number of kept cells does reach the limit and is never above
    // it after a tile.
    EXPECT_EQ(mostKept, BubbleRenderer::kMaxCells);
    EXPECT_EQ(whole.bytes, tiled.bytes);
    EXPECT_EQ(whole.Sample(5000, 100, 1), 178.0);  // the fill, trunc(0.7 × 255)
}

// A long text in one tile: the renderer asks whether to stop within the tile (while the text is
// laid out and drawn), not only between tiles, and a render stopped half-way leaves nothing
// behind that changes the next one.
TEST_F(BubbleRendererTest, ACancelTakesEffectWithinATileAndLeavesTheRendererUsable) {
    const BubbleGeometry::Area area{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    Body(BP::Rectangle, 0, 0, 320, 240);
    std::string text;
    // 400 numbered words make layout and drawing long enough to contain many cancel checks within
    // a single 64 × 64 tile.
    for (int word = 0; word < 400; ++word)
        text += "word" + std::to_string(word) + " ";
    set->StoreString(text, BP::Text);
    const BubbleSettings settings = BubbleSettings::FromParameters(*set);
    const Rect tile(kArea.top, kArea.left, kArea.top + 64, kArea.left + 64);
    TestImage in(plugin, kArea, kArea, 3, 8, 128);
    TestImage fresh(plugin, kArea, kArea, 3, 8);
    int checks = 0;
    // Counts the checks of one complete render on a new renderer. The renderers below do the same
    // work from the same state, so the count also tells which call is the last one.
    BubbleRenderer counted([&checks] { ++checks; });
    counted.RenderArea(settings, fresh.Target(in, tile), tile, area, 1.0f);
    ASSERT_GT(checks, 10) << "a tile is one piece of work";

    struct Cancelled {};
    // Stops early, half-way and at the very last check. With more than 10 checks ensured above,
    // these are three different places.
    for (const int stopAt : {2, checks / 2, checks}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        BubbleRenderer renderer([&] {
            // The counter runs on after the throw and never equals stopAt again, so the second
            // RenderArea on the same renderer goes through.
            if (++calls == stopAt)
                throw Cancelled();
        });
        TestImage out(plugin, kArea, kArea, 3, 8);
        EXPECT_THROW(renderer.RenderArea(settings, out.Target(in, tile), tile, area, 1.0f), Cancelled);
        renderer.RenderArea(settings, out.Target(in, tile), tile, area, 1.0f);
        // The second render overwrites the whole tile, so whatever the cancelled one left in the
        // image does not matter; a difference would have to come from state kept in the renderer.
        EXPECT_EQ(out.bytes, fresh.bytes);
    }
}

// Cells drawn for other settings, another filter rectangle or scale are not used again, even
// when nothing starts a new run between the renders (as between two previews).
TEST_F(BubbleRendererTest, CellsAreNotUsedForAnotherDrawing) {
    const BubbleGeometry::Area area{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    const BubbleGeometry::Area moved{kArea.Width(), kArea.Height(), kArea.left + 7, kArea.top};
    Body(BP::Ellipse, 40, 30, 200, 120);
    CrossingBubble(*set);
    const BubbleSettings first = BubbleSettings::FromParameters(*set);
    set->StoreString("Other words", BP::Text);
    const BubbleSettings second = BubbleSettings::FromParameters(*set);
    BubbleSettings placed = first;  // the same text elsewhere: its layout is kept
    placed.xPosition = 20.0;
    const struct {
        const char* what;
        const BubbleSettings& settings;
        const BubbleGeometry::Area& area;
        float scale;
    } cases[] = {{"settings", second, area, 1.0f},
                 {"filter rectangle", first, moved, 1.0f},
                 {"scale", first, area, 0.5f},
                 {"the body's place", placed, area, 1.0f}};
    TestImage in(plugin, kArea, kArea, 3, 8);
    Noise(in, 5);
    for (const auto& c : cases) {
        TestImage fresh(plugin, kArea, kArea, 3, 8);
        BubbleRenderer().RenderArea(c.settings, fresh.Target(in, kArea), kArea, c.area, c.scale);
        TestImage after(plugin, kArea, kArea, 3, 8);
        BubbleRenderer renderer;
        renderer.RenderArea(first, after.Target(in, kArea), kArea, area, 1.0f);
        renderer.RenderArea(c.settings, after.Target(in, kArea), kArea, c.area, c.scale);
        EXPECT_EQ(after.bytes, fresh.bytes) << c.what;
    }
}

// The text asked for other settings between two tiles of a drawing (as the dialog asks while it
// edits) leaves the drawing its own text: the tiles after it draw what they would have.
TEST_F(BubbleRendererTest, AskingForAnotherTextLeavesTheDrawingItsOwn) {
    const BubbleGeometry::Area area{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    Body(BP::Ellipse, 40, 30, 200, 120);
    CrossingBubble(*set);
    const BubbleSettings drawn = BubbleSettings::FromParameters(*set);
    BubbleSettings other = drawn;
    other.text = "Other words";
    TestImage in(plugin, kArea, kArea, 3, 8);
    Noise(in, 3);
    TestImage expected(plugin, kArea, kArea, 3, 8);
    BubbleRenderer().RenderArea(drawn, expected.Target(in, kArea), kArea, area, 1.0f);
    TestImage out(plugin, kArea, kArea, 3, 8);
    BubbleRenderer renderer;
    ForEachTile(kArea, 64, 48, [&](const Rect& tile) {
        renderer.RenderArea(drawn, out.Target(in, tile), tile, area, 1.0f);
        EXPECT_EQ(renderer.TextOf(other).Lines().front().text, "Other words");
    });
    EXPECT_EQ(out.bytes, expected.bytes);
}

// Random bubbles over random pixels: rendering with the skip of untouched tiles gives every
// pixel exactly as drawing every tile does.
TEST_F(BubbleRendererTest, SkippingUntouchedCellsChangesNoPixel) {
    constexpr int32_t kTile = 32;
    const BubbleGeometry::Area area{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    int skipped = 0;
    int tiles = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomBubble bubble(seed);
        bubble.Fill(*set);
        // Render asks the plugin for its scale on each tile, so it has to be set before
        // RenderTiles.
        plugin.scale = bubble.Scale();
        // Shifting 8 left by 0, 1 or 2 gives the depths 8, 16 and 32.
        const int32_t depth = 8 << bubble.Int(0, 2);
        const int32_t planes = bubble.Int(1, 4);
        TestImage in(plugin, kArea, kArea, planes, depth);
        Noise(in, seed);
        TestImage skipping(plugin, kArea, kArea, planes, depth);
        TestImage drawing(plugin, kArea, kArea, planes, depth);
        RenderTiles(in, skipping, kTile, kTile);
        const BubbleSettings settings = BubbleSettings::FromParameters(*set);
        DrawEveryCell(settings, in, drawing, area, plugin.scale);
        // Repeats the renderer's question for each tile outside the render, just to count how many
        // tiles could be left out.
        BubbleBounds bounds(settings, area, plugin.scale);
        ForEachTile(kArea, kTile, kTile, [&](const Rect& tile) {
            skipped += !bounds.Touches(tile);
            ++tiles;
        });
        EXPECT_EQ(skipping.bytes, drawing.bytes) << "bubble " << seed << ", " << planes << " planes, depth " << depth;
    }
    // Makes sure skipping really happens. 320 × 240 pixels make 10 × 8 tiles of 32, so 40 bubbles
    // give 3200 tiles, of which more than 800 must be untouched.
    EXPECT_GT(skipped, tiles / 4);
}

// The drawing's entry points on the parameter set, into a canvas of the cell's own: its colour
// and coverage.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> DrawnByTheEntryPoints(const OV::Host::PS::Parameters& set,
                                                                            const Rect& cell,
                                                                            const BubbleGeometry::Area& area,
                                                                            float scale) {
    ZindleCanvas::Canvas canvas(cell.Width(), cell.Height());
    const BubbleDrawing::Origin origin{cell.left, cell.top};
    BubbleDrawing::DrawBubble(canvas, set, origin, area, scale);
    BubbleDrawing::DrawBubbleText(canvas, set, origin, area, scale);
    const size_t pixels = size_t(cell.Width()) * size_t(cell.Height());
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> drawn{std::vector<uint8_t>(3 * pixels),
                                                                std::vector<uint8_t>(pixels)};
    canvas.ReadColorAndCoverage(drawn.first.data(), drawn.second.data());
    return drawn;
}

// A cell draws what DrawBubble and DrawBubbleText draw: its text, laid out once for all cells,
// lands where DrawBubbleText places it in each canvas.
TEST_F(BubbleRendererTest, CellDrawsWhatTheDrawingEntryPointsDraw) {
    const BubbleGeometry::Area area{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomBubble bubble(seed);
        bubble.Fill(*set);
        const float scale = bubble.Scale();
        const BubbleSettings settings = BubbleSettings::FromParameters(*set);
        BubbleBounds bounds(settings, area, scale);
        CellGrid::ForEachCell(kArea, [&](const Rect& cell, const Rect&) {
            const auto [rgb, alpha] = DrawnByTheEntryPoints(*set, cell, area, scale);
            const BubbleCell drawnCell(settings, cell, area, scale, bounds.Text(), bounds.LineBoxes());
            const TileCompositor::Bubble drawn = drawnCell.At(cell.left, cell.top);
            ASSERT_EQ(drawn.rowPixels, cell.Width());
            EXPECT_EQ(std::memcmp(drawn.rgb, rgb.data(), rgb.size()), 0) << "bubble " << seed;
            EXPECT_EQ(std::memcmp(drawn.alpha, alpha.data(), alpha.size()), 0) << "bubble " << seed;
        });
    }
}

// Whatever tiles a host cuts the image into, the random bubbles (with random lettering) give the
// bytes of the tiling a host picks when it suggests none, at every depth.
TEST_F(BubbleRendererTest, EveryTilingGivesTheSameBytes) {
    const std::pair<int32_t, int32_t> tilings[] = {{37, 53}, {64, 48}, {100, 77}, {256, 17}, {1000, 1000}};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomBubble bubble(seed);
        bubble.Fill(*set);
        bubble.FillLettering(*set);
        plugin.scale = bubble.Scale();
        const int32_t planes = bubble.Int(1, 4);
        for (int32_t depth : {8, 16, 32}) {
            TestImage in(plugin, kArea, kArea, planes, depth);
            Noise(in, seed);
            TestImage reference(plugin, kArea, kArea, planes, depth);
            RenderTiles(in, reference, 256, 256);
            for (const auto& [width, height] : tilings) {
                TestImage tiled(plugin, kArea, kArea, planes, depth);
                RenderTiles(in, tiled, width, height);
                EXPECT_EQ(reference.bytes, tiled.bytes) << "bubble " << seed << ", " << planes << " planes, depth "
                                                        << depth << ", tiles " << width << " x " << height;
            }
        }
    }
}

// At every zoom of a preview the random bubbles draw the lines of the filter run: the same
// text, each line where the run's line lies scaled about the body's centre and as wide (the ink
// of a line of a few letters reaches the last quarter of its box), and nothing of the text
// anywhere else. The text is red, the body green, the outline and pointer (and the text's
// outline) blue, so that the text's pixels can be told apart.
TEST_F(BubbleRendererTest, EveryZoomDrawsTheLinesOfTheFilterRun) {
    const double zooms[] = {0.01, 0.1, 0.215, 0.5, 1.0, 2.0, 8.0};
    const BubbleGeometry::Area document{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomBubble bubble(seed);
        bubble.Fill(*set);
        bubble.FillLettering(*set);
        set->StoreColor({1, 0, 0}, BP::TextColor);
        set->StoreColor({0, 1, 0}, BP::FillColor);
        set->StoreColor({0, 0, 1}, BP::EdgeColor);
        set->StoreColor({0, 0, 1}, BP::TextOutlineColor);
        const BubbleSettings settings = BubbleSettings::FromParameters(*set);
        const BubbleFit::Fitted fitted = BubbleFit::Of(settings, document);
        const BubbleText& output = *fitted.text;
        for (const double zoom : zooms) {
            const float scale = float(zoom);
            const Rect shown(int32_t(kArea.top * zoom), int32_t(kArea.left * zoom), int32_t(kArea.bottom * zoom),
                             int32_t(kArea.right * zoom));
            const BubbleGeometry::Area area{shown.Width(), shown.Height(), shown.left, shown.top};
            BubbleRenderer renderer;
            renderer.SetDocument(document);
            TestImage in(plugin, shown, shown, 3, 8);
            TestImage out(plugin, shown, shown, 3, 8);
            renderer.RenderArea(settings, out.Target(in, shown), shown, area, scale);
            const BubbleText& drawn = renderer.TextOf(settings);
            ASSERT_EQ(drawn.Lines().size(), output.Lines().size()) << "bubble " << seed << " at " << zoom;
            for (size_t i = 0; i < drawn.Lines().size(); ++i)
                EXPECT_EQ(drawn.Lines()[i].text, output.Lines()[i].text) << "bubble " << seed << " at " << zoom;

            const BubbleGeometry geometry(BubbleFit::Apply(settings, fitted.settings), area, scale);
            std::vector<BubbleText::Box> boxes;
            for (const auto& line : output.Lines())
                boxes.push_back(BubbleText::Placed(line, geometry, scale));
            // Glyphs reach beyond their line's box by up to half the point size; the hinted
            // advances of the smallest fonts (a shrunk text) round by up to 2 pixels more.
            const double margin = 2.0 + std::max(0.5 * output.Font().points, 2.0) * zoom;
            std::vector<bool> reachesItsEnd(boxes.size(), false);
            for (int32_t y = shown.top; y < shown.bottom; ++y)
                for (int32_t x = shown.left; x < shown.right; ++x) {
                    const uint8_t* pixel = out.SampleAt(x, y);
                    if (pixel[0] < pixel[1] + 40 || pixel[0] < pixel[2] + 40)
                        continue;  // none of the text's red
                    bool inALine = false;
                    for (size_t i = 0; i < boxes.size(); ++i) {
                        const BubbleText::Box& b = boxes[i];
                        if (x < b.x - margin || x > b.x + b.width + margin || y < b.y - margin ||
                            y > b.y + b.height + margin)
                            continue;
                        inALine = true;
                        reachesItsEnd[i] = reachesItsEnd[i] || x >= b.x + 0.75 * b.width;
                    }
                    ASSERT_TRUE(inALine) << "bubble " << seed << " at " << zoom << ": text at " << x << ", " << y;
                }
            for (size_t i = 0; i < boxes.size(); ++i) {
                const BubbleText::Box& b = boxes[i];
                const bool seen = b.height >= 8.0 && b.x >= shown.left && b.y >= shown.top &&
                                  b.x + b.width <= shown.right && b.y + b.height <= shown.bottom &&
                                  output.Lines()[i].text.size() >= 3;
                EXPECT_TRUE(!seen || reachesItsEnd[i]) << "bubble " << seed << " at " << zoom << ", line " << i;
            }
        }
    }
}

// A text longer than the layout measures draws as its head does when the head holds all the
// lines that fit; a long text of short lines that overfill the box draws the lines that fit.
TEST_F(BubbleRendererTest, LongTextDrawsAsItsHead) {
    Body(BP::Ellipse, 40, 30, 200, 120);
    Tip(300, 220);
    const auto pixels = [&](const std::string& text) {
        set->StoreString(text, BP::Text);
        TestImage in(plugin, kArea, kArea, 3, 8, 90);
        TestImage out(plugin, kArea, kArea, 3, 8);
        RenderTiles(in, out, 64, 48);
        return out.bytes;
    };
    std::string words;
    while (words.size() < 1000000)
        words += "word of text ";
    const std::string head = words.substr(0, BubbleTextLayout::kLongestMeasure);
    EXPECT_EQ(pixels(words), pixels(head));
    EXPECT_NE(pixels(head), pixels(""));

    std::string shortLines;
    while (shortLines.size() < 1000000)
        shortLines += "line\n";
    EXPECT_EQ(pixels(shortLines), pixels(shortLines.substr(0, 100)));
    EXPECT_NE(pixels(shortLines), pixels(""));
}

}  // namespace

namespace {

// A fitted layout is kept across the tiles of a render, a zoom of the preview and a change that
// does not touch the text (the fill's colour): asking for its text then lays out nothing. A body
// that may grow is fitted anew where it moves; one whose text only shrinks is not.
TEST_F(BubbleRendererTest, AFitIsKeptWhileWhatItDependsOnStaysTheSame) {
    const BubbleGeometry::Area area{kArea.Width(), kArea.Height(), kArea.left, kArea.top};
    Body(BP::Ellipse, 100, 80, 100, 60);
    std::string text;
    for (int word = 0; word < 30; ++word)
        text += "word ";
    set->StoreString(text, BP::Text);
    TestImage in(plugin, kArea, kArea, 3, 8);
    for (const int32_t fit : {BP::GrowThenShrink, BP::ShrinkText}) {
        SCOPED_TRACE(fit);
        set->StoreInt(fit, BP::Fit);
        const BubbleSettings settings = BubbleSettings::FromParameters(*set);
        BubbleRenderer renderer;
        renderer.SetDocument(area);
        TestImage out(plugin, kArea, kArea, 3, 8);
        ForEachTile(kArea, 64, 48,
                    [&](const Rect& tile) { renderer.RenderArea(settings, out.Target(in, tile), tile, area, 1.0f); });
        const BubbleSettings drawn = renderer.DrawnOf(settings);
        EXPECT_EQ(drawn.width > settings.width, fit == BP::GrowThenShrink);
        EXPECT_EQ(drawn.fontSize < settings.fontSize, fit == BP::ShrinkText);
        const Rect shown(kArea.top / 2, kArea.left / 2, kArea.bottom / 2, kArea.right / 2);
        TestImage halfIn(plugin, shown, shown, 3, 8);
        TestImage half(plugin, shown, shown, 3, 8);
        renderer.RenderArea(settings, half.Target(halfIn, shown), shown,
                            {shown.Width(), shown.Height(), shown.left, shown.top}, 0.5f);
        BubbleSettings recoloured = settings;
        recoloured.fillColor = {0.3, 0.6, 0.9};
        renderer.RenderArea(recoloured, out.Target(in, kArea), kArea, area, 1.0f);
        const size_t layouts = renderer.Layouts();
        renderer.TextOf(settings);
        EXPECT_EQ(renderer.Layouts(), layouts);
        BubbleSettings moved = settings;
        moved.xPosition += 5.0;
        renderer.TextOf(moved);
        EXPECT_EQ(renderer.Layouts() > layouts, fit == BP::GrowThenShrink);
    }
}

}  // namespace

namespace {

// The text's outline lies under its glyphs: every pixel the text covers wholly keeps the text's
// colour, and the outline's colour shows around the glyphs, no further from them than its width.
TEST_F(BubbleRendererTest, TheTextOutlineLiesUnderTheGlyphsAndAroundThem) {
    Body(BP::Rectangle, 40, 30, 240, 120);
    Tip(10, 10);
    set->StoreString("Outlined words", BP::Text);
    set->StoreFloat(24.0, BP::FontSize);
    set->StoreColor({1.0, 0.0, 0.0}, BP::FillColor);
    set->StoreColor({0.0, 0.0, 0.0}, BP::TextColor);
    set->StoreColor({0.0, 1.0, 0.0}, BP::TextOutlineColor);
    TestImage in(plugin, kArea, kArea, 3, 8);
    TestImage plain(plugin, kArea, kArea, 3, 8);
    TestImage outlined(plugin, kArea, kArea, 3, 8);
    Render(in, plain, kArea);
    set->StoreFloat(3.0, BP::TextOutlineWidth);
    Render(in, outlined, kArea);
    int text = 0;
    int outline = 0;
    for (int32_t y = kArea.top; y < kArea.bottom; ++y)
        for (int32_t x = kArea.left; x < kArea.right; ++x) {
            const uint8_t* before = plain.SampleAt(x, y);
            const uint8_t* after = outlined.SampleAt(x, y);
            if (before[0] == 0 && before[1] == 0 && before[2] == 0) {
                ++text;
                EXPECT_EQ(after[1], 0) << x << ", " << y;
            }
            if (after[1] > 200 && after[0] < 50) {
                ++outline;
                bool nearText = false;
                for (int32_t dy = -4; dy <= 4 && !nearText; ++dy)
                    for (int32_t dx = -4; dx <= 4 && !nearText; ++dx)
                        nearText = plain.SampleAt(x + dx, y + dy)[0] < 128;
                EXPECT_TRUE(nearText) << x << ", " << y;
            }
        }
    EXPECT_GT(text, 100);
    EXPECT_GT(outline, 100);
}

}  // namespace
