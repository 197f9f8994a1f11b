#pragma once

#include "OVHostPS/ImageBuffer.h"
#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Geometry/TileCompositor.h"
#include "Zindle/Settings/BubbleSettings.h"

// Renders one output tile: the bubble drawn into a transparent bitmap and blended over the
// input. Parts of the tile that the bubble cannot touch are copied without drawing, with the
// same result as drawing them.
class BubbleRenderer {
public:
    // Writes out's tile from in, which must hold the tile's pixels, at out's planes and depth.
    // An unsupported layout leaves out as it is.
    static void Render(const BubbleSettings& settings, const OV::Host::PS::ImageBuffer& in,
                       const OV::Host::PS::ImageBuffer& out, float scale);
    // Draws the bubble over target, whose pixel (0, 0) is piece's top-left corner in the image.
    static void DrawPiece(const BubbleSettings& settings, const TileCompositor::Target& target,
                          const OV::Host::PS::Rect& piece, const BubbleGeometry::Area& area, float scale);
};
