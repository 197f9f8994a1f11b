// A file in memory but for the ranges left out: those read as zeros, however they overlap or
// reach past the end (a corrupt strip table); every other byte is the file's.
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/FileOutline.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace FilterHost {
namespace {

TEST(FileOutlineTest, LeftOutRangesReadAsZerosAndTheRestAsTheFile) {
    const Testing::TempFolder folder;
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    std::ofstream(folder / "file", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 100);

    const RegularFile file(folder / "file");
    const FileOutline outline(file, {{25, 5}, {10, 10}, {15, 10}, {90, UINT64_MAX}, {200, 4}});
    ASSERT_EQ(outline.Bytes().size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool leftOut = (i >= 10 && i < 30) || i >= 90;
        EXPECT_EQ(outline.Bytes()[i], leftOut ? 0 : bytes[i]) << "byte " << i;
    }
}

}  // namespace
}  // namespace FilterHost
