#pragma once

#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleExtent.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Render/BubbleDrawing.h"
#include "Zindle/Render/BubbleTextLayout.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <optional>
#include <vector>

// A conservative test whether one bubble can draw into a rectangle of the image, so that a
// render can copy the pixels of a rectangle it cannot touch instead of drawing it. The text is
// laid out once, the first time a rectangle near enough to it is asked about or its lines are
// asked for, and its lines are what the drawing of every part of the bubble places.
class BubbleBounds {
public:
    // check is called while the text is laid out (BubbleDrawing::CancelCheck).
    BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale,
                 BubbleDrawing::CancelCheck check = {});

    // False only when nothing the bubble draws (body and edge, pointer and its outline, every
    // line of text, with room for anti-aliasing and glyphs beyond their boxes) reaches rect.
    bool Touches(const OV::Host::PS::Rect& rect);

    // The lines of text as DrawBubbleText places them, in image coordinates, measured in a
    // context of their own. Throws std::runtime_error when the toolkit gives no context.
    const std::vector<BubbleTextLayout::PlacedLine>& Lines();

private:
    const BubbleExtent& WithText();

    BubbleSettings settings_;
    BubbleGeometry::Area area_;
    float scale_;
    BubbleDrawing::CancelCheck check_;
    BubbleGeometry geometry_;
    BubbleExtent shapes_;
    std::optional<std::vector<BubbleTextLayout::PlacedLine>> lines_;
    std::optional<BubbleExtent> withText_;
};
