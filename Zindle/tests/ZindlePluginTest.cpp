#include "Zindle/ZindlePlugin.h"

#include "OVParam/ParamFlags.h"

#include <gtest/gtest.h>

namespace {

using namespace Zindle;

using namespace OV::Host::Param;

class TestPlugin : public ZindlePlugin<OV::Host::PS::Host> {
public:
    bool ShowDialog(OV::Host::PS::Parameters&) override { return false; }
};

TEST(ZindlePlugin, DefinesTheBubbleSetOnTheHostsParameters) {
    TestPlugin plugin;
    const auto set = plugin.NewParameters();
    plugin.DefineParameters(*set);
    ASSERT_EQ(set->entries.size(), uint64_t(BubbleParameters::Count));
    // The enumerator serves as an index, so the definition order must match BubbleParameters.
    EXPECT_EQ(set->entries[BubbleParameters::FontUnderline].name, "Font Underline");
    EXPECT_EQ(set->host, &plugin);
}

// The Photoshop set converts points at the host's drawing scale; percent points are exempt.
TEST(PhotoshopParameters, PointsUseTheHostsDrawingScale) {
    TestPlugin plugin;
    const auto set = plugin.NewParameters();
    set->entries.emplace_back(ParamType::Point, "Scaled", 0, 0, 0).value.SetPoint({10.0, 30.0});
    set->entries.emplace_back(ParamType::Point, "Fixed", 0, 0, ParamFlags::Percent).value.SetPoint({10.0, 30.0});
    // The points are already stored, so the reads below pass only if the scale is applied at the
    // time of GetPoint.
    plugin.scale = 0.5f;
    EXPECT_EQ(set->GetPoint(0), (Point{5.0, 15.0}));
    EXPECT_EQ(set->GetPoint(1), (Point{10.0, 30.0}));
    // Writing divides by the scale: 4.0 / 0.5 is stored as 8.0.
    set->SetPoint({4.0, 4.0}, 0);
    EXPECT_EQ(set->entries[0].value.AsPoint(), (Point{8.0, 8.0}));

    const auto clone = plugin.CloneParameters(*set);
    EXPECT_EQ(clone->host, &plugin);
    EXPECT_FALSE(clone->HasDependentParams());
}

}  // namespace
