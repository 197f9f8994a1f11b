// The framework's one rectangle arithmetic: exact inside the 32-bit range, held at its limits
// outside it.
#include "OVHostPS/RectMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace OV::Host::PS;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(RectMath, ContainsIntersectAndMultiply) {
    const Rect r{10, 10, 50, 60};
    EXPECT_TRUE(RectMath::Contains(r, r));
    EXPECT_TRUE(RectMath::Contains(r, {20, 20, 30, 30}));
    EXPECT_FALSE(RectMath::Contains(r, {40, 40, 70, 70}));  // overlaps only
    EXPECT_EQ(RectMath::Intersect(r, {40, 40, 70, 70}), (Rect{40, 40, 50, 60}));
    EXPECT_TRUE(RectMath::Intersect(r, {60, 70, 80, 90}).IsEmpty());
    EXPECT_EQ(RectMath::Multiply({3, 5, 101, 99}, 0.5), (Rect{1, 2, 50, 49}));
    EXPECT_EQ(RectMath::Multiply({-3, -5, 101, 99}, 0.5), (Rect{-1, -2, 50, 49}));  // towards zero
}

TEST(RectMath, ResultsBeyondThirtyTwoBitsAreHeldAtTheLimits) {
    struct Case {
        const char* what;
        Rect got;
        Rect expected;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"move", RectMath::Move({0, 0, 10, 10}, kMax, kMin), {kMin, kMax, kMin + 10, kMax}},
        {"grow", RectMath::Grow({kMin + 1, kMin, kMax - 1, kMax}, 5), {kMin, kMin, kMax, kMax}},
        {"multiply", RectMath::Multiply({-3, -1, 2, 4}, 1e10), {kMin, kMin, kMax, kMax}},
        {"multiply by nan", RectMath::Multiply({1, 2, 3, 4}, nan), {0, 0, 0, 0}},
        {"divide", RectMath::Divide({-3, -1, 2, 4}, 1e-10), {kMin, kMin, kMax, kMax}},
        {"from origin", RectMath::FromOrigin(kMax - 5, kMin, 100, int64_t(1) << 40), {kMin, kMax - 5, kMax, kMax}},
        {"bounded", RectMath::Bounded({0, kMin, kMax, kMax}), {0, kMin, kMax, kMin + kMax}},
        {"intersect",
         RectMath::Intersect({kMin, kMin, kMax, kMax}, {kMax - 1, kMin, kMax, kMin + 1}),
         {kMax - 1, kMin, kMax, kMin + 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(RectMath, ExtentsAndSaturationAtTheLimits) {
    EXPECT_EQ(Rect(0, -5, 3, 7).Width(), 12);
    EXPECT_EQ(Rect(kMin, kMin, kMax, kMax).Width(), kMax);
    EXPECT_EQ(Rect(kMin, kMin, kMax, kMax).Height(), kMax);
    EXPECT_EQ(Rect(kMax, kMax, kMin, kMin).Width(), kMin);
    EXPECT_EQ(RectMath::Saturate(std::numeric_limits<double>::infinity()), kMax);
    EXPECT_EQ(RectMath::Saturate(-std::numeric_limits<double>::infinity()), kMin);
    EXPECT_EQ(RectMath::Saturate(std::nan("")), 0);
    EXPECT_EQ(RectMath::Saturate(-2.75), -2);
    EXPECT_EQ(RectMath::Saturate(int64_t(kMax) + 1), kMax);
    EXPECT_EQ(RectMath::Saturate(int64_t(kMin) - 1), kMin);
}

}  // namespace
