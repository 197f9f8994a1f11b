#pragma once

#include "FilterHost/Documents/Document.h"

namespace FilterHost {

// The eight EXIF and TIFF orientations: how the stored rows and columns of an image are turned
// to show it upright (1 as stored, 2 mirrored, 3 turned half round, 4 upside down, 5 mirrored
// across the diagonal, 6 turned a quarter clockwise, 7 mirrored across the other diagonal,
// 8 turned a quarter counter-clockwise).
class Orientation {
public:
    // The document as it is shown upright; orientation 1 (or one out of 1..8) returns it as it is.
    static Document Upright(Document stored, int orientation);
};

}  // namespace FilterHost
