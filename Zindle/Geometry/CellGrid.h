#pragma once

#include "OVHostPS/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Zindle {

// Square cells of one size laid over the image from its origin (0, 0). They are the same
// whatever rectangles are asked for, so what is drawn in a cell does not depend on how a host
// cuts the image into tiles.
class CellGrid {
public:
    static constexpr int32_t kCellSize = 256;

    // The cell that holds pixel (x, y).
    static OV::Host::PS::Rect CellAt(int32_t x, int32_t y);

    // Calls visit(cell, part) for each cell that meets rect, row by row from the top and left to
    // right within a row; part is the cell's intersection with rect.
    template <class Visit>
    static void ForEachCell(const OV::Host::PS::Rect& rect, Visit visit) {
        if (rect.IsEmpty())
            return;
        for (int32_t y = rect.top; y < rect.bottom;) {
            OV::Host::PS::Rect cell;
            for (int32_t x = rect.left; x < rect.right; x = cell.right) {
                cell = CellAt(x, y);
                visit(cell, OV::Host::PS::Rect(std::max(cell.top, rect.top), std::max(cell.left, rect.left),
                                               std::min(cell.bottom, rect.bottom), std::min(cell.right, rect.right)));
            }
            y = cell.bottom;
        }
    }

    // Whether no rectangle that follows rect, when rectangles come in rows from the top and left
    // to right within a row (as a host's tiles do), can meet cell any more: the cell lies above
    // rect's row, or within its height and left of rect.
    static bool Passed(const OV::Host::PS::Rect& cell, const OV::Host::PS::Rect& rect);
};

}  // namespace Zindle
