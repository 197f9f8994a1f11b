#pragma once

#include "Zindle/Canvas/Color.h"

namespace ZindleCanvas {

enum class LineJoin { Round, Miter, Bevel };

// How a path's outline is stroked: centred on the path, with round ends and corners unless
// told otherwise. A width of 0 strokes the thinnest visible line.
struct Pen {
    double width = 1.0;
    Color color;
    LineJoin join = LineJoin::Round;
};

}  // namespace ZindleCanvas
