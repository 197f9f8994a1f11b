#include "Zindle/Geometry/BubbleExtent.h"

#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace Zindle;

using OV::Host::PS::Rect;

// A 100 × 60 body at (100, 100) with no edge and a long pointer from its centre (150, 130) down
// to the right, to (1150, 1130), with a 1-pixel outline: its reach is 1 + 3 pixels.
class BubbleExtentTest : public ::testing::Test {
protected:
    BubbleExtentTest() {
        OV::Host::Param::Parameters set;
        BubbleParameters::Define(set);
        settings = BubbleSettings::FromParameters(set);
        settings.width = 100.0;
        settings.height = 60.0;
        settings.xPosition = 10.0;
        settings.yPosition = 10.0;
        settings.xIndicator = 115.0;
        settings.yIndicator = 113.0;
        settings.indicatorWidth = 10.0;
        settings.edgeThickness = 0.0;
        settings.indicatorThickness = 1.0;
    }

    BubbleExtent Extent() const { return BubbleExtent(BubbleGeometry(settings, {1000, 1000, 0, 0}, 1.0)); }

    BubbleSettings settings;
};

TEST_F(BubbleExtentTest, PointerMeetsWhatItsTriangleReachesOnly) {
    const BubbleExtent extent = Extent();
    const struct {
        const char* what;
        Rect rect;
        bool meets;
    } cases[] = {
        {"the body", Rect(120, 120, 130, 130), true},
        {"on the pointer's middle", Rect(620, 640, 640, 660), true},
        {"the tip", Rect(1128, 1148, 1132, 1152), true},
        {"beyond the tip by less than the reach", Rect(1133, 1153, 1140, 1160), true},
        {"beyond the tip by more than the reach", Rect(1140, 1160, 1150, 1170), false},
        {"in the pointer's box, far below its side", Rect(900, 200, 1000, 300), false},
        {"in the pointer's box, far above its side", Rect(200, 900, 300, 1000), false},
        {"beside the body", Rect(100, 210, 160, 230), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extent.Meets(c.rect), c.meets) << c.what;
}

// A pointer whose corners all lie on one line, or on one point, still counts where it is.
TEST_F(BubbleExtentTest, FlatPointerMeetsItsLine) {
    settings.xIndicator = 15.0;  // the tip straight below the centre, at (150, 1130)
    settings.indicatorWidth = 0.0;
    const BubbleExtent below = Extent();
    EXPECT_TRUE(below.Meets(Rect(600, 148, 610, 149)));
    EXPECT_FALSE(below.Meets(Rect(600, 160, 610, 170)));

    settings.yIndicator = 13.0;  // the tip at the centre
    EXPECT_TRUE(Extent().Meets(Rect(128, 148, 132, 152)));
}

TEST_F(BubbleExtentTest, TextLinesAndFarCoordinatesReachRectangles) {
    BubbleExtent extent = Extent();
    const Rect line(50, 500, 60, 520);
    EXPECT_FALSE(extent.Meets(line));
    extent.AddTextLine(505.0, 40.0, 10.0, 12.0);
    EXPECT_TRUE(extent.Meets(line));
    EXPECT_FALSE(extent.Meets(Rect(60, 800, 70, 810)));

    settings.xIndicator = 1e7;  // a tip beyond what the rasteriser resolves
    EXPECT_TRUE(Extent().Meets(Rect(900, 200, 1000, 300)));
}

}  // namespace
