#pragma once

#include "OVHostPS/Rect.h"

#include <cstdint>

namespace OV::Host::PS {

// The tiles a rectangle is cut into, row by row from the top, left to right in a row; the
// last tile of a row or column is clipped to the rectangle.
class TileGrid {
public:
    static constexpr int32_t kDefaultTileSize = 256;

    // A tile size that is not positive counts as 1.
    TileGrid(const Rect& whole, int32_t tileWidth, int32_t tileHeight);

    int64_t Rows() const { return rows_; }
    int64_t Columns() const { return columns_; }
    int64_t Count() const { return rows_ * columns_; }
    Rect Tile(int64_t row, int64_t column) const;

private:
    Rect whole_;
    int64_t tileWidth_;
    int64_t tileHeight_;
    int64_t rows_ = 0;
    int64_t columns_ = 0;
};

}  // namespace OV::Host::PS
