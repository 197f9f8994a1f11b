#pragma once

#include "OVParam/Parameters.h"
#include "Zindle/Canvas/Canvas.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <cstdint>
#include <vector>

namespace Zindle {

// Draws the bubble on a canvas: the body with its edge and pointer, then the text. Stateless:
// each call computes the whole bubble from the settings and draws it shifted so that origin is
// the canvas's (0, 0). The operations on a parameter set read it into settings and draw from
// those.
class BubbleDrawing {
public:
    // The top-left corner, in image coordinates, of what the canvas draws into.
    struct Origin {
        int32_t x = 0;
        int32_t y = 0;
    };

    static void DrawBubble(ZindleCanvas::Canvas& canvas, const BubbleSettings& settings, Origin origin,
                           const BubbleGeometry::Area& area, float scale);
    static void DrawBubble(ZindleCanvas::Canvas& canvas, const OV::Host::Param::Parameters& parameters, Origin origin,
                           const BubbleGeometry::Area& area, float scale);

    // The text laid out and drawn at once, as the settings give it (a Fit is the renderer's).
    static void DrawBubbleText(ZindleCanvas::Canvas& canvas, const BubbleSettings& settings, Origin origin,
                               const BubbleGeometry::Area& area, float scale);
    static void DrawBubbleText(ZindleCanvas::Canvas& canvas, const OV::Host::Param::Parameters& parameters,
                               Origin origin, const BubbleGeometry::Area& area, float scale);

    // Draws lines of text, in the text's font and colour, scaled about the body's centre, over
    // their outline: the glyphs stroked with round joins twice the Text Outline Width wide, so the
    // outline reaches that far beyond them. check is called before each line of each pass
    // (BubbleText::CancelCheck).
    static void DrawText(ZindleCanvas::Canvas& canvas, const BubbleSettings& settings, const BubbleText& text,
                         const std::vector<BubbleText::Line>& lines, Origin origin, const BubbleGeometry::Area& area,
                         float scale, const BubbleText::CancelCheck& check = {});

    // The outline's width drawn for settings, 0 for none: at most kMostOutline.
    static double OutlineWidth(const BubbleSettings& settings);
    static constexpr double kMostOutline = 100.0;
};

}  // namespace Zindle
