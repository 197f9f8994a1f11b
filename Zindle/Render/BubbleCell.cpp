#include "Zindle/Render/BubbleCell.h"

#include "Zindle/Geometry/BubbleExtent.h"
#include "Zindle/Render/BubbleDrawing.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace {

// A 32-bit bitmap of the given size with every pixel transparent: the toolkit's new bitmap is a
// cleared image surface (nothing is converted into it before drawing).
wxBitmap TransparentBitmap(int32_t width, int32_t height) {
    wxBitmap bitmap;
    if (!bitmap.Create(width, height, 32))
        throw std::bad_alloc();
    return bitmap;
}

// The lines that can reach rect: the others draw nothing in it.
std::vector<BubbleTextLayout::PlacedLine> LinesMeeting(const std::vector<BubbleTextLayout::PlacedLine>& lines,
                                                       const OV::Host::PS::Rect& rect) {
    std::vector<BubbleTextLayout::PlacedLine> meeting;
    for (const auto& line : lines)
        if (BubbleExtent::TextLineMeets(line.x, line.y, line.width, line.height, rect))
            meeting.push_back(line);
    return meeting;
}

// The body, edge and pointer as DrawBubble draws them, then the lines as DrawBubbleText would.
void DrawInto(wxMemoryDC& dc, const BubbleSettings& settings, const OV::Host::PS::Rect& rect,
              const BubbleGeometry::Area& area, float scale, const std::vector<BubbleTextLayout::PlacedLine>& lines,
              const BubbleDrawing::CancelCheck& check) {
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsRenderer::GetDefaultRenderer()->CreateContext(dc));
    if (!context)
        throw std::runtime_error("The toolkit could not create a graphics context for the bubble.");
    const BubbleDrawing::Origin origin{rect.left, rect.top};
    BubbleDrawing::DrawBubble(*context, settings, origin, area, scale);
    BubbleDrawing::DrawPlacedText(*context, dc, settings, LinesMeeting(lines, rect), origin, scale, check);
}

// Draws into a bitmap of rect's size; the graphics context is gone before the bitmap is read.
wxImage Draw(const BubbleSettings& settings, const OV::Host::PS::Rect& rect, const BubbleGeometry::Area& area,
             float scale, const std::vector<BubbleTextLayout::PlacedLine>& lines,
             const BubbleDrawing::CancelCheck& check) {
    wxBitmap bitmap = TransparentBitmap(rect.Width(), rect.Height());
    {
        wxMemoryDC dc(bitmap);
        DrawInto(dc, settings, rect, area, scale, lines, check);
    }
    wxImage drawn = bitmap.ConvertToImage();
    if (!drawn.IsOk() || !drawn.HasAlpha())
        throw std::runtime_error("The toolkit returned the bubble's bitmap without its transparency.");
    return drawn;
}

}  // namespace

BubbleCell::BubbleCell(const BubbleSettings& settings, const OV::Host::PS::Rect& rect, const BubbleGeometry::Area& area,
                       float scale, const std::vector<BubbleTextLayout::PlacedLine>& lines,
                       const BubbleDrawing::CancelCheck& check)
    : rect_(rect), drawn_(Draw(settings, rect, area, scale, lines, check)) {}

TileCompositor::Bubble BubbleCell::At(int32_t x, int32_t y) const {
    const ptrdiff_t rowPixels = drawn_.GetWidth();
    const ptrdiff_t pixel = (ptrdiff_t(y) - rect_.top) * rowPixels + (ptrdiff_t(x) - rect_.left);
    return {drawn_.GetData() + 3 * pixel, drawn_.GetAlpha() + pixel, rowPixels};
}
