#pragma once

#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Geometry/TileCompositor.h"
#include "Zindle/Render/BubbleDrawing.h"
#include "Zindle/Render/BubbleTextLayout.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <wx/image.h>

#include <vector>

// The bubble drawn into one rectangle of the image (a cell of the grid): a transparent bitmap of
// the rectangle's size, drawn with the rectangle's top-left corner as origin, read back as its
// colour and coverage per pixel. lines is the bubble's text as BubbleDrawing::PlaceText placed it;
// check is called before each line is drawn (BubbleDrawing::CancelCheck).
class BubbleCell {
public:
    BubbleCell(const BubbleSettings& settings, const OV::Host::PS::Rect& rect, const BubbleGeometry::Area& area,
               float scale, const std::vector<BubbleTextLayout::PlacedLine>& lines,
               const BubbleDrawing::CancelCheck& check = {});

    const OV::Host::PS::Rect& Bounds() const { return rect_; }
    // The drawn pixels from image pixel (x, y), which lies in the rectangle, on.
    TileCompositor::Bubble At(int32_t x, int32_t y) const;

private:
    OV::Host::PS::Rect rect_;
    wxImage drawn_;
};
