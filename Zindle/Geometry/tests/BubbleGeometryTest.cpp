#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Geometry/ColorByte.h"
#include "Zindle/Geometry/TruncToInt32.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Zindle;

using OV::Host::Param::Parameters;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The bubble's defaults over a 1000 × 1000 area at (0, 0), where a percent is 10 pixels.
class BubbleGeometryTest : public ::testing::Test {
protected:
    BubbleGeometryTest() { BubbleParameters::Define(set); }

    // A body of width × height at (100, 100), the tip at (tipX, tipY) pixels.
    void Place(double width, double height, double tipX, double tipY) {
        set.StoreFloat(width, BubbleParameters::Width);
        set.StoreFloat(height, BubbleParameters::Height);
        set.StoreFloat(10.0, BubbleParameters::XPosition);
        set.StoreFloat(10.0, BubbleParameters::YPosition);
        // Pixels / 10 is the percentage only while the area measures 1000. Over a height of 500, a
        // tipY of 300 is stored as 30 percent and lands at 150, before the area's offset.
        set.StoreFloat(tipX / 10.0, BubbleParameters::XIndicator);
        set.StoreFloat(tipY / 10.0, BubbleParameters::YIndicator);
    }

    BubbleGeometry Geometry(double scale = 1.0) const {
        return BubbleGeometry(BubbleSettings::FromParameters(set), area, scale);
    }

    Parameters set;
    BubbleGeometry::Area area{1000, 1000, 0, 0};
};

// Converting a double outside the range of int32_t is undefined in C++, so both edges are probed:
// -2147483648.9 still truncates to the smallest value, while -2147483649.0 is already past it.
TEST(TruncToInt32, TruncatesTowardZeroAndSaturates) {
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {INFINITY, kMax},
        {-INFINITY, kMin},
        {NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncToInt32(c.value), c.expected) << c.value;
}

TEST(ColorByte, ComponentBecomesTruncatedByte) {
    // 0.5 × 255 is 127.5: the fraction is dropped, not rounded.
    EXPECT_EQ(ColorByte(0.5), 127);
    EXPECT_EQ(ColorByte(1.0), 255);
    EXPECT_EQ(ColorByte(0.0), 0);
    EXPECT_EQ(ColorByte(NAN), 0);
}

TEST_F(BubbleGeometryTest, DerivesBodyAndTipFromPercentagesOfTheArea) {
    Place(100, 50, 400, 300);
    area = {1000, 500, 20, -30};
    const BubbleGeometry g = Geometry();
    // 10 percent of the height 500 is 50, and the area's offset of -30 makes top 20; half the
    // body's 50 then gives centreY 45.
    EXPECT_EQ(g.left, 120);
    EXPECT_EQ(g.top, 20);
    EXPECT_EQ(g.centreX, 170);
    EXPECT_EQ(g.centreY, 45);
    EXPECT_EQ(g.tipX, 420);
    EXPECT_EQ(g.tipY, 120);
}

TEST_F(BubbleGeometryTest, TruncatedSizeZeroBecomesOnePixel) {
    Place(0.4, 100, 0, 0);
    EXPECT_EQ(Geometry().width, 1);
    EXPECT_EQ(Geometry().height, 100);
    Place(100, 100, 0, 0);
    EXPECT_EQ(Geometry(0.004).height, 1);
}

TEST_F(BubbleGeometryTest, PointerBaseAndHalfWidth) {
    const struct {
        const char* what;
        double width, height, indicator, tipX, tipY;
        bool horizontal;
        int64_t halfBase;
    } cases[] = {
        {"tip straight below", 100, 100, 20, 150, 500, true, 20},
        {"tip at the centre", 100, 100, 20, 150, 150, false, 20},
        {"tip to the right, limited by the smaller side", 100, 50, 80, 600, 125, false, 24},
        {"tip below, equal to half the width", 100, 50, 50, 150, 600, true, 50},
        {"tip below, wider than half the width", 100, 50, 51, 150, 600, true, 49},
        {"tip at 45 degrees takes the vertical base", 100, 100, 20, 250, 250, false, 20},
    };
    // The limit comes from the side the base runs along. For a tip to the right that is the
    // height, 50: an indicator of 80 exceeds its half and gives 25 - 1 = 24. Below the body it is
    // the width, 100: 50 is kept, 51 gives 50 - 1 = 49.
    for (const auto& c : cases) {
        Place(c.width, c.height, c.tipX, c.tipY);
        set.StoreFloat(c.indicator, BubbleParameters::IndicatorWidth);
        const BubbleGeometry g = Geometry();
        EXPECT_EQ(g.HasHorizontalBase(), c.horizontal) << c.what;
        EXPECT_EQ(g.HalfBase(), c.halfBase) << c.what;
    }
}

TEST_F(BubbleGeometryTest, PointerCornersInTileCoordinates) {
    Place(100, 100, 150, 500);
    // The arguments are subtracted from x and y, so the centre (150, 150) becomes (50, 140). The
    // corners come as base, tip, base; 70 and 30 lie 20 to either side, the half base of the
    // default indicator width.
    const auto below = Geometry().Pointer(100, 10);
    EXPECT_EQ(below[0].x, 70.0);
    EXPECT_EQ(below[0].y, 140.0);
    EXPECT_EQ(below[1].x, 50.0);
    EXPECT_EQ(below[1].y, 490.0);
    EXPECT_EQ(below[2].x, 30.0);
    EXPECT_EQ(below[2].y, 140.0);

    Place(100, 100, 150, 150);
    for (const auto& corner : Geometry().Pointer(0, 0))
        EXPECT_EQ(corner.x, 150.0);
}

TEST_F(BubbleGeometryTest, PensAtHalfScale) {
    set.StoreFloat(1.0, BubbleParameters::EdgeThickness);
    set.StoreFloat(1.0, BubbleParameters::IndicatorThickness);
    // Half a pixel becomes 1 for the edge but 0 for the pointer, and both pens stay visible: a
    // width of 0 does not mean that there is no pen.
    const BubbleGeometry half = Geometry(0.5);
    EXPECT_TRUE(half.edgePen.visible);
    EXPECT_EQ(half.edgePen.width, 1);
    EXPECT_TRUE(half.pointerPen.visible);
    EXPECT_EQ(half.pointerPen.width, 0);

    set.StoreFloat(0.0, BubbleParameters::EdgeThickness);
    set.StoreFloat(NAN, BubbleParameters::IndicatorThickness);
    EXPECT_FALSE(Geometry().edgePen.visible);
    EXPECT_FALSE(Geometry().pointerPen.visible);
}

TEST_F(BubbleGeometryTest, TextBoxOfEllipseAndRectangle) {
    Place(100, 100, 0, 0);
    const auto ellipse = Geometry().Text(0);
    EXPECT_EQ(ellipse.width, 70);
    EXPECT_EQ(ellipse.height, 70);
    EXPECT_EQ(ellipse.left, 150 - 35);
    EXPECT_EQ(ellipse.top, 150 - 35);
    EXPECT_EQ(ellipse.Bottom(), 150 + 35);
    const auto inset = Geometry().Text(8);  // the box inscribed in half-axes of 42
    EXPECT_EQ(inset.width, 59);
    EXPECT_EQ(inset.left, 150 - 29);

    set.StoreInt(BubbleParameters::Rectangle, BubbleParameters::Shape);
    const auto rectangle = Geometry().Text(8);
    EXPECT_EQ(rectangle.width, 84);
    EXPECT_EQ(rectangle.height, 84);
    EXPECT_EQ(rectangle.left, 150 - 42);
}

// Settings that arrive unclamped give saturated, overflow-free geometry.
TEST_F(BubbleGeometryTest, UnclampedSettingsSaturate) {
    Place(INFINITY, -INFINITY, 0, 0);
    set.StoreFloat(1e300, BubbleParameters::XPosition);
    set.StoreFloat(NAN, BubbleParameters::YPosition);
    set.StoreFloat(-1e300, BubbleParameters::XIndicator);
    set.StoreFloat(1e300, BubbleParameters::IndicatorWidth);
    set.StoreFloat(1e300, BubbleParameters::EdgeThickness);
    set.StoreInt(BubbleParameters::Rectangle, BubbleParameters::Shape);
    const BubbleGeometry g = Geometry();
    EXPECT_EQ(g.width, kMax);
    EXPECT_EQ(g.height, kMin);
    EXPECT_EQ(g.left, kMax);
    EXPECT_EQ(g.top, 0);
    // 2147483647 + 1073741823 is 3221225470, more than int32_t holds, so the centre needs 64 bits.
    EXPECT_EQ(g.centreX, int64_t(kMax) + kMax / 2);
    EXPECT_EQ(g.centreY, kMin / 2);
    EXPECT_EQ(g.tipX, kMin);
    EXPECT_EQ(g.edgePen.width, kMax);
    // The tip is farther away sideways than vertically, so the base is vertical and the limit is
    // half the height minus 1, negative as the height is.
    EXPECT_EQ(g.HalfBase(), int64_t(kMin) / 2 - 1);

    const auto box = g.Text(8);
    EXPECT_EQ(box.width, int64_t(kMax) - 16);
    EXPECT_EQ(box.height, int64_t(kMin) - 16);
    EXPECT_EQ(box.Bottom(), box.top + box.height);
}

}  // namespace
