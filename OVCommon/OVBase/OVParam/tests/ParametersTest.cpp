/*
 * Checks the typed accessors of a parameter set: clamping, point scaling, reset notifications and
 * copying. Values go in through the Set or Store functions and come back through Get or Read, or
 * straight from `entries` where the stored form matters. RecordingParameters supplies known
 * entries, an adjustable drawing scale and a log of hook calls. Each test builds its own set, so
 * no state passes between them.
 */
#include "RecordingParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace OV::Host::Param;
using Index = RecordingParameters::Index;

TEST(Parameters, SetFloatClampsAndStoreFloatDoesNot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row gives an input, the result of SetFloat and the result of StoreFloat. Size runs from
    // 0 to 15000, so 15001 is set as 15000 but stored as 15001.
    const struct {
        double value, set, stored;
    } cases[] = {{-1.0, 0.0, -1.0}, {15001.0, 15000.0, 15001.0}, {42.5, 42.5, 42.5},
                 {-inf, 0.0, -inf}, {inf, 15000.0, inf},         {1e300, 15000.0, 1e300}};
    RecordingParameters set;
    for (const auto& c : cases) {
        set.SetFloat(c.value, Index::Size);
        EXPECT_EQ(set.GetFloat(Index::Size), c.set) << c.value;
        set.StoreFloat(c.value, Index::Size);
        EXPECT_EQ(set.GetFloat(Index::Size), c.stored) << c.value;
    }
    // Comparisons with a NaN are false, so neither limit replaces it, and the check needs isnan
    // because equality would fail.
    set.SetFloat(nan, Index::Size);
    EXPECT_TRUE(std::isnan(set.GetFloat(Index::Size)));
}

TEST(Parameters, SetIntClampsAndStoreIntDoesNot) {
    RecordingParameters set;
    set.SetInt(11, Index::Count);
    EXPECT_EQ(set.GetInt(Index::Count), 10);
    set.SetInt(INT32_MIN, Index::Count);
    EXPECT_EQ(set.GetInt(Index::Count), -10);
    set.StoreInt(INT32_MIN, Index::Count);
    EXPECT_EQ(set.GetInt(Index::Count), INT32_MIN);
    // The range of Mode ends at 1, so a choice index of 5 is cut to the last valid one.
    set.SetInt(5, Index::Mode);
    EXPECT_EQ(set.GetInt(Index::Mode), 1);
}

TEST(Parameters, ClampingTestsMinFirst) {
    RecordingParameters set;
    // The limits are reversed on purpose. For 100, cutting to max gives 10, which is below min, so
    // the result is 50; a clamp that stopped at max would leave 10.
    set.entries[Index::Size].min.SetFloat(50.0);
    set.entries[Index::Size].max.SetFloat(10.0);
    set.entries[Index::Count].min.SetInt(7);
    set.entries[Index::Count].max.SetInt(2);
    for (const double value : {0.0, 30.0, 100.0}) {
        set.SetFloat(value, Index::Size);
        EXPECT_EQ(set.GetFloat(Index::Size), 50.0) << value;
    }
    for (const int32_t value : {0, 5, 100}) {
        set.SetInt(value, Index::Count);
        EXPECT_EQ(set.GetInt(Index::Count), 7) << value;
    }
    set.SetFloat(std::numeric_limits<double>::quiet_NaN(), Index::Size);
    EXPECT_TRUE(std::isnan(set.GetFloat(Index::Size)));
}

TEST(Parameters, PointsFollowTheDrawingScaleUnlessPercent) {
    RecordingParameters set;
    // The two factors differ so that swapped axes would show, and both are exact in binary, which
    // allows comparing with equality. The stored point (10, 20) becomes 10 * 0.5 = 5 and 20 * 0.25
    // = 5.
    set.scaleX = 0.5f;
    set.scaleY = 0.25f;
    EXPECT_EQ(set.GetPoint(Index::Anchor), (Point{5.0, 5.0}));
    EXPECT_EQ(set.ReadPoint(Index::Anchor), (Point{5.0, 5.0}));
    EXPECT_EQ(set.GetPoint(Index::Fixed), (Point{10.0, 20.0}));

    // Writing divides by the scale: 1 / 0.5 = 2 and 1 / 0.25 = 4. Both writers convert, so storing
    // differs from setting only in clamping, which points do not have.
    set.SetPoint({1.0, 1.0}, Index::Anchor);
    EXPECT_EQ(set.entries[Index::Anchor].value.AsPoint(), (Point{2.0, 4.0}));
    set.StorePoint({3.0, 3.0}, Index::Anchor);
    EXPECT_EQ(set.entries[Index::Anchor].value.AsPoint(), (Point{6.0, 12.0}));
    set.SetPoint({1.0, 1.0}, Index::Fixed);
    EXPECT_EQ(set.entries[Index::Fixed].value.AsPoint(), (Point{1.0, 1.0}));
}

TEST(Parameters, BaseSetHasUnitScaleAndNoDependents) {
    Parameters set;
    // Starting at 0 proves that GetScale wrote both results.
    float x = 0.0f, y = 0.0f;
    set.GetScale(x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(set.HasDependentParams());
    EXPECT_EQ(set.mark, 0u);
    EXPECT_EQ(set.groupDepth, 0);
}

TEST(Parameters, TypedAccessorsReadAndWriteTheValue) {
    RecordingParameters set;
    set.SetBool(false, Index::Visible);
    EXPECT_FALSE(set.GetBool(Index::Visible));
    set.StoreBool(true, Index::Visible);
    EXPECT_TRUE(set.ReadBool(Index::Visible));
    set.SetString("abc", Index::Label);
    EXPECT_EQ(set.GetString(Index::Label), "abc");
    set.StoreColor({0.1, 0.2, 0.3}, Index::Tint);
    EXPECT_EQ(set.ReadColor(Index::Tint), (Color{0.1, 0.2, 0.3}));
    int data = 0;
    // A real address goes in, so the null read back shows that it was not kept.
    set.SetData(&data, Index::Hidden);
    EXPECT_EQ(set.GetData(Index::Hidden), nullptr);
}

TEST(Parameters, ResetToDefaultsNotifiesEachEntryInOrder) {
    RecordingParameters set;
    set.SetInt(9, Index::Count);
    set.SetString("changed", Index::Label);
    set.ResetToDefaults();
    EXPECT_EQ(set.GetInt(Index::Count), 3);
    EXPECT_EQ(set.GetString(Index::Label), "Text");
    std::vector<std::string> expected;
    for (uint64_t i = 0; i < set.entries.size(); ++i)
        expected.push_back("changed " + std::to_string(i));
    // The log was not cleared after the two setters, so this also proves that they call no hooks,
    // and that a reset calls ParamChanged without ParamWillChange.
    EXPECT_EQ(set.log, expected);
}

TEST(Parameters, AssignAndCopyTakeEntriesHistoryMarkAndDepth) {
    RecordingParameters source;
    source.RecordChange(Index::Count);
    source.SetInt(7, Index::Count);
    // One group exists here, so the mark becomes 1 + 1 = 2. The group opened next is left open to
    // give a depth of 1.
    source.SetMark();
    source.BeginChangeGroup();

    RecordingParameters target;
    // With no entries of its own, the target passes only if Assign replaces the whole list instead
    // of filling existing entries.
    target.entries.clear();
    target.Assign(source);
    EXPECT_EQ(target.entries.size(), source.entries.size());
    EXPECT_EQ(target.GetInt(Index::Count), 7);
    EXPECT_EQ(target.undoGroups, source.undoGroups);
    EXPECT_EQ(target.mark, 2u);
    EXPECT_EQ(target.groupDepth, 1);

    // Copying into the base type keeps the data but not the overrides, so the hooks of the copy
    // are the empty ones.
    Parameters copy(source);
    EXPECT_EQ(copy.undoGroups, source.undoGroups);
    // The copied open group is empty, so closing it drops it and the undo reaches the recorded 3.
    // The source keeps 7 because the two share no state.
    EXPECT_TRUE(copy.Undo());
    EXPECT_EQ(copy.GetInt(Index::Count), 3);
    EXPECT_EQ(source.GetInt(Index::Count), 7);
}

}  // namespace
