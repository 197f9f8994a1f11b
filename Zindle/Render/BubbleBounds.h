#pragma once

#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleExtent.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <optional>

// A conservative test whether one bubble can draw into a rectangle of the image, so that a
// render can copy the pixels of a rectangle it cannot touch instead of drawing it. The text is
// laid out once, the first time a rectangle near enough to it is asked about.
class BubbleBounds {
public:
    BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale);

    // False only when nothing the bubble draws (body and edge, pointer and its outline, every
    // line of text, with room for anti-aliasing and glyphs beyond their boxes) reaches rect.
    bool Touches(const OV::Host::PS::Rect& rect);

private:
    const BubbleExtent& WithText();

    BubbleSettings settings_;
    BubbleGeometry::Area area_;
    float scale_;
    BubbleGeometry geometry_;
    BubbleExtent shapes_;
    std::optional<BubbleExtent> withText_;
};
