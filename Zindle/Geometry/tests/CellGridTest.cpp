#include "Zindle/Geometry/CellGrid.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace Zindle;

using OV::Host::PS::Rect;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(CellGrid, CellsStartAtTheImageOrigin) {
    const struct {
        int32_t x, y;
        Rect expected;
    } cases[] = {
        {0, 0, Rect(0, 0, 256, 256)},
        {255, 256, Rect(256, 0, 512, 256)},
        {-1, -256, Rect(-256, -256, 0, 0)},
        {-257, 1000, Rect(768, -512, 1024, -256)},
        {kMax, kMin, Rect(kMin, kMax - 255, kMin + 256, kMax)},  // the last cell ends at the largest value
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellGrid::CellAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

// The cells a rectangle meets, row by row, with the part of the rectangle in each.
TEST(CellGrid, VisitsEveryCellARectangleMeetsOnce) {
    std::vector<Rect> cells;
    std::vector<Rect> parts;
    CellGrid::ForEachCell(Rect(200, 250, 300, 520), [&](const Rect& cell, const Rect& part) {
        cells.push_back(cell);
        parts.push_back(part);
    });
    EXPECT_EQ(cells, (std::vector<Rect>{Rect(0, 0, 256, 256), Rect(0, 256, 256, 512), Rect(0, 512, 256, 768),
                                        Rect(256, 0, 512, 256), Rect(256, 256, 512, 512), Rect(256, 512, 512, 768)}));
    EXPECT_EQ(parts, (std::vector<Rect>{Rect(200, 250, 256, 256), Rect(200, 256, 256, 512), Rect(200, 512, 256, 520),
                                        Rect(256, 250, 300, 256), Rect(256, 256, 300, 512), Rect(256, 512, 300, 520)}));

    int visits = 0;
    CellGrid::ForEachCell(Rect(10, 10, 10, 500), [&](const Rect&, const Rect&) { ++visits; });
    CellGrid::ForEachCell(Rect(kMax - 3, kMax - 3, kMax, kMax), [&](const Rect&, const Rect&) { ++visits; });
    EXPECT_EQ(visits, 1);  // nothing for an empty rectangle; one cell at the end of the range
}

// Tiles come in rows: a cell is done with once it lies above the tile's row, or in the row's
// height and left of the tile.
TEST(CellGrid, CellIsPassedOnceNoLaterTileOfTheRowsCanMeetIt) {
    const Rect tile(300, 600, 348, 664);
    const struct {
        Rect cell;
        bool passed;
    } cases[] = {
        {Rect(0, 0, 256, 256), true},        // a row above
        {Rect(256, 256, 512, 512), false},   // left, but reaching below the row: the next row needs it
        {Rect(256, 512, 512, 768), false},   // under the tile
        {Rect(256, 768, 512, 1024), false},  // right of the tile
        {Rect(512, 0, 768, 256), false},     // a row below
        {Rect(300, 344, 348, 600), true},    // within the row's height, left of the tile
        {Rect(300, 344, 348, 601), false},   // overlaps the tile by a column
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellGrid::Passed(c.cell, tile), c.passed)
            << c.cell.top << ", " << c.cell.left << ", " << c.cell.bottom << ", " << c.cell.right;
}

}  // namespace
