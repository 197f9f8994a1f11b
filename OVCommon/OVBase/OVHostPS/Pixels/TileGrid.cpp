/*
 * Computes tile counts once, then derives each tile's rectangle on request.
 */
#include "OVHostPS/Pixels/TileGrid.h"

#include <algorithm>

namespace OV::Host::PS {

namespace {

// Rounds up so a partial tile counts: 600 pixels at 256 give 3.
int64_t CeilDiv(int64_t length, int64_t step) { return (length + step - 1) / step; }

}  // namespace

TileGrid::TileGrid(const Rect& whole, int32_t tileWidth, int32_t tileHeight)
    : whole_(whole), tileWidth_(std::max(tileWidth, 1)), tileHeight_(std::max(tileHeight, 1)) {
    // An empty rectangle keeps zero rows and columns.
    if (whole.IsEmpty())
        return;
    rows_ = CeilDiv(int64_t(whole.bottom) - whole.top, tileHeight_);
    columns_ = CeilDiv(int64_t(whole.right) - whole.left, tileWidth_);
}

// Indices must lie within the grid. In that example, column 2 spans 512 to 600.
Rect TileGrid::Tile(int64_t row, int64_t column) const {
    const int64_t top = whole_.top + row * tileHeight_;
    const int64_t left = whole_.left + column * tileWidth_;
    return {int32_t(top), int32_t(left), int32_t(std::min<int64_t>(top + tileHeight_, whole_.bottom)),
            int32_t(std::min<int64_t>(left + tileWidth_, whole_.right))};
}

}  // namespace OV::Host::PS
