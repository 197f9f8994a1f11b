#pragma once

#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Geometry/TileCompositor.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <memory>
#include <vector>

namespace Zindle {

// The bubble drawn into one rectangle of the image (a cell of the grid): a transparent canvas of
// the rectangle's size, drawn with the rectangle's top-left corner as origin, read back as its
// colour and coverage per pixel. text is the bubble's text laid out, boxes its lines' boxes in
// image coordinates (BubbleBounds::LineBoxes); check is called before each line is drawn
// (BubbleText::CancelCheck).
class BubbleCell {
public:
    BubbleCell(const BubbleSettings& settings, const OV::Host::PS::Rect& rect, const BubbleGeometry::Area& area,
               float scale, const BubbleText& text, const std::vector<BubbleText::Box>& boxes,
               const BubbleText::CancelCheck& check = {});

    const OV::Host::PS::Rect& Bounds() const { return rect_; }
    // The drawn pixels from image pixel (x, y), which lies in the rectangle, on.
    TileCompositor::Bubble At(int32_t x, int32_t y) const;

private:
    OV::Host::PS::Rect rect_;
    std::unique_ptr<uint8_t[]> rgb_;
    std::unique_ptr<uint8_t[]> alpha_;
};

}  // namespace Zindle
