#pragma once

#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleExtent.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zindle {

// A conservative test whether one bubble can draw into a rectangle of the image, so that a
// render can copy the pixels of a rectangle it cannot touch instead of drawing it. The text is
// asked for the first time a rectangle near enough to it is asked about or its lines are asked
// for, and its lines are what the drawing of every part of the bubble places.
class BubbleBounds {
public:
    // Gives the bubble's text laid out (it may keep it from an earlier drawing). It is asked
    // once; the bounds hold what it gave for as long as they live.
    using TextSource = std::function<std::shared_ptr<const BubbleText>()>;

    BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale, TextSource text);
    // With a text laid out by itself, the first time it is needed.
    BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale);

    // False only when nothing the bubble draws (body and edge, pointer and its outline, every
    // line of text, with room for anti-aliasing and glyphs beyond their boxes) reaches rect.
    bool Touches(const OV::Host::PS::Rect& rect);

    const BubbleText& Text();
    // The boxes of the text's lines in image coordinates, grown by the text's outline, in the
    // order of its lines.
    const std::vector<BubbleText::Box>& LineBoxes();

private:
    const BubbleExtent& WithText();

    float scale_;
    TextSource source_;
    std::shared_ptr<const BubbleText> text_;
    BubbleGeometry geometry_;
    int32_t pointSize_;
    double outline_;  // how far the text's outline reaches beyond its glyphs, in image pixels
    BubbleExtent shapes_;
    std::optional<std::vector<BubbleText::Box>> boxes_;
    std::optional<BubbleExtent> withText_;
};

}  // namespace Zindle
