#pragma once

#include "OVParam/Parameters.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Render/BubbleTextLayout.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <wx/font.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxGraphicsContext;
class wxMemoryDC;

// Draws the bubble with the toolkit's vector graphics: the body with its edge and pointer,
// then the text. Stateless: each call computes the whole bubble from the settings and draws it
// shifted so that origin is the context's (0, 0). The operations on a parameter set read it
// into settings and draw from those.
class BubbleDrawing {
public:
    // Called between the pieces of the text's work (each measurement, each line drawn), so that
    // a long text can be stopped: it throws to stop. An empty one is not called.
    using CancelCheck = std::function<void()>;

    // The top-left corner, in image coordinates, of what the context draws into.
    struct Origin {
        int32_t x = 0;
        int32_t y = 0;
    };

    static void DrawBubble(wxGraphicsContext& context, const BubbleSettings& settings, Origin origin,
                           const BubbleGeometry::Area& area, float scale);
    static void DrawBubble(wxGraphicsContext& context, const OV::Host::Param::Parameters& parameters, Origin origin,
                           const BubbleGeometry::Area& area, float scale);

    // dc holds the context's bitmap; its normal font sets the text inset of a rectangular body.
    static void DrawBubbleText(wxGraphicsContext& context, wxMemoryDC& dc, const BubbleSettings& settings,
                               Origin origin, const BubbleGeometry::Area& area, float scale);
    static void DrawBubbleText(wxGraphicsContext& context, wxMemoryDC& dc,
                               const OV::Host::Param::Parameters& parameters, Origin origin,
                               const BubbleGeometry::Area& area, float scale);

    static wxFont MakeBubbleFont(const BubbleSettings& settings, float scale);
    static wxFont MakeBubbleFont(const OV::Host::Param::Parameters& parameters, float scale);

    // The lines DrawBubbleText draws and where, in image coordinates, measured with context;
    // dc gives the text inset of a rectangular body. Selects the text's font and colour into
    // context.
    static std::vector<BubbleTextLayout::PlacedLine> PlaceText(wxGraphicsContext& context, wxMemoryDC& dc,
                                                               const BubbleSettings& settings,
                                                               const BubbleGeometry::Area& area, float scale,
                                                               const CancelCheck& check = {});
    // Draws lines that PlaceText placed, in the text's font and colour, shifted so that origin is
    // the context's (0, 0). DrawBubbleText is PlaceText followed by this.
    static void DrawPlacedText(wxGraphicsContext& context, wxMemoryDC& dc, const BubbleSettings& settings,
                               const std::vector<BubbleTextLayout::PlacedLine>& lines, Origin origin, float scale,
                               const CancelCheck& check = {});
};
