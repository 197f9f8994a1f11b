#include "Zindle/Geometry/CellGrid.h"

#include <limits>

namespace Zindle {

using OV::Host::PS::Rect;

namespace {

// The start of the cell that holds coordinate v, and the cell's end (held within 32 bits).
int32_t CellStart(int32_t v) {
    const int64_t index = (int64_t(v) - (v < 0 ? CellGrid::kCellSize - 1 : 0)) / CellGrid::kCellSize;
    return int32_t(index * CellGrid::kCellSize);
}

int32_t CellEnd(int32_t start) {
    return int32_t(std::min<int64_t>(int64_t(start) + CellGrid::kCellSize, std::numeric_limits<int32_t>::max()));
}

}  // namespace

Rect CellGrid::CellAt(int32_t x, int32_t y) {
    const int32_t left = CellStart(x);
    const int32_t top = CellStart(y);
    return Rect(top, left, CellEnd(top), CellEnd(left));
}

bool CellGrid::Passed(const Rect& cell, const Rect& rect) {
    return cell.bottom <= rect.top || (cell.bottom <= rect.bottom && cell.right <= rect.left);
}

}  // namespace Zindle
