// The near words offered when a name is not known.
#include "FilterHost/Base/Spelling.h"

#include <gtest/gtest.h>

namespace FilterHost {
namespace {

TEST(SpellingTest, DistanceCountsEditsWithoutCase) {
    const std::vector<std::tuple<const char*, const char*, size_t>> pairs = {
        {"", "", 0},
        {"abc", "", 3},
        {"", "abc", 3},
        {"Zindle", "zINDLE", 0},
        {"zindel", "zindle", 2},
        {"qualty", "quality", 1},
        {"kitten", "sitting", 3},
        {"apply", "repeat", 5},
    };
    for (const auto& [a, b, distance] : pairs) {
        EXPECT_EQ(Spelling::Distance(a, b), distance) << a << " " << b;
        EXPECT_EQ(Spelling::Distance(b, a), distance) << b << " " << a;
    }
    EXPECT_TRUE(Spelling::SameButCase("Zindle", "zindle"));
    EXPECT_FALSE(Spelling::SameButCase("Zindle", "Zindl"));
}

TEST(SpellingTest, NearestOffersOnlyALikelySlip) {
    const std::vector<std::string> known{"--quality", "--jobs", "--play", "--plugins"};
    EXPECT_EQ(Spelling::Nearest("--qualty", known), "--quality");
    EXPECT_EQ(Spelling::Nearest("--job", known), "--jobs");
    EXPECT_EQ(Spelling::Nearest("--plugin", known), "--plugins");
    EXPECT_EQ(Spelling::Nearest("--pley", known), "--play");
    EXPECT_EQ(Spelling::Nearest("--colour", known), std::nullopt);
    EXPECT_EQ(Spelling::Nearest("ab", {"xy"}), std::nullopt);
    EXPECT_EQ(Spelling::Nearest("ab", {"ax"}), "ax");
    EXPECT_EQ(Spelling::Nearest("anything", {}), std::nullopt);
}

}  // namespace
}  // namespace FilterHost
