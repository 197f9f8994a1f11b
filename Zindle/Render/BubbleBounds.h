#pragma once

#include "OVHostPS/Rect.h"
#include "OVParam/Parameters.h"
#include "Zindle/Geometry/BubbleGeometry.h"

// A conservative test whether the bubble can draw into a rectangle of the image, so that a
// render can copy the pixels of a rectangle it cannot touch instead of drawing it.
class BubbleBounds {
public:
    // False only when nothing the bubble draws (body and edge, pointer and its outline, every
    // line of text, with room for anti-aliasing and glyphs beyond their boxes) reaches tile.
    static bool BubbleTouchesTile(const OV::Host::Param::Parameters& parameters, const OV::Host::PS::Rect& tile,
                                  const BubbleGeometry::Area& area, float scale);
};
