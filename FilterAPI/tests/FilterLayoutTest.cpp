// The layouts the host and its plug-ins share are the documented ones, as the C and the C++
// compiler lay them out: every record's size and field offsets, the handle block, the
// procedure tables and their counts, the suites and the four-character constants.
#include "FilterLayout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

const FilterLayoutEntry kFilterLayoutInCpp[] = {FILTER_LAYOUT_ENTRIES};

// "name: documented D, C gives X" for an entry the compiler lays out otherwise.
std::string Difference(const FilterLayoutEntry& entry, const char* compiler) {
    if (entry.measured == entry.documented)
        return "";
    return std::string(entry.name) + ": documented " + std::to_string(entry.documented) + ", " + compiler + " gives " +
           std::to_string(entry.measured) + "\n";
}

TEST(FilterLayout, CAndCppLayEverythingOutAsDocumented) {
    ASSERT_EQ(sizeof(void*), 8u) << "the documented layouts are those of LP64";
    ASSERT_EQ(kFilterLayoutInCCount, std::size(kFilterLayoutInCpp));
    std::string differences;
    for (size_t i = 0; i < kFilterLayoutInCCount; ++i) {
        ASSERT_STREQ(kFilterLayoutInC[i].name, kFilterLayoutInCpp[i].name);
        differences += Difference(kFilterLayoutInC[i], "C") + Difference(kFilterLayoutInCpp[i], "C++");
    }
    EXPECT_EQ(differences, "");
}

}  // namespace
