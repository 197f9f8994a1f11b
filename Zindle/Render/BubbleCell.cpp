#include "Zindle/Render/BubbleCell.h"

#include "Zindle/Canvas/Canvas.h"
#include "Zindle/Geometry/BubbleExtent.h"
#include "Zindle/Render/BubbleDrawing.h"

namespace Zindle {

namespace {

// The lines that can reach rect: the others draw nothing in it.
std::vector<BubbleText::Line> LinesMeeting(const BubbleText& text, const std::vector<BubbleText::Box>& boxes,
                                           const OV::Host::PS::Rect& rect) {
    std::vector<BubbleText::Line> meeting;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (BubbleExtent::TextLineMeets(boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height, rect))
            meeting.push_back(text.Lines()[i]);
    return meeting;
}

}  // namespace

// The body, edge and pointer as DrawBubble draws them, then the lines as DrawBubbleText would.
BubbleCell::BubbleCell(const BubbleSettings& settings, const OV::Host::PS::Rect& rect, const BubbleGeometry::Area& area,
                       float scale, const BubbleText& text, const std::vector<BubbleText::Box>& boxes,
                       const BubbleText::CancelCheck& check)
    : rect_(rect),
      rgb_(std::make_unique_for_overwrite<uint8_t[]>(size_t(rect.Width()) * size_t(rect.Height()) * 3)),
      alpha_(std::make_unique_for_overwrite<uint8_t[]>(size_t(rect.Width()) * size_t(rect.Height()))) {
    ZindleCanvas::Canvas canvas(rect.Width(), rect.Height());
    const BubbleDrawing::Origin origin{rect.left, rect.top};
    BubbleDrawing::DrawBubble(canvas, settings, origin, area, scale);
    BubbleDrawing::DrawText(canvas, settings, text, LinesMeeting(text, boxes, rect), origin, area, scale, check);
    canvas.ReadColorAndCoverage(rgb_.get(), alpha_.get());
}

TileCompositor::Bubble BubbleCell::At(int32_t x, int32_t y) const {
    const ptrdiff_t rowPixels = rect_.Width();
    const ptrdiff_t pixel = (ptrdiff_t(y) - rect_.top) * rowPixels + (ptrdiff_t(x) - rect_.left);
    return {rgb_.get() + 3 * pixel, alpha_.get() + pixel, rowPixels};
}

}  // namespace Zindle
