#include "Zindle/Render/BubbleRenderer.h"

#include "OVHostPS/Host.h"
#include "Zindle/Render/BubbleBounds.h"
#include "Zindle/Render/BubbleDrawing.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

using OV::Host::PS::ImageBuffer;
using OV::Host::PS::Rect;

namespace {

// The largest piece drawn into one bitmap: the toolkit sizes its images in int, and a tile of
// a whole large document would otherwise overflow it (and take memory in one block).
constexpr int32_t kMaxPieceSize = 4096;

BubbleGeometry::Area AreaOf(const ImageBuffer& out)
{
    const Rect& bounds = out.imageBounds;
    return {int64_t(bounds.right) - bounds.left, int64_t(bounds.bottom) - bounds.top, bounds.left, bounds.top};
}

// The output tile with its samples and the input's samples of the same pixels.
TileCompositor::Target TargetOf(const ImageBuffer& in, const ImageBuffer& out)
{
    const Rect tile = out.GetRect();
    const Rect source = in.GetRect();
    TileCompositor::Target target;
    target.source.rowBytes = in.pixelMap.rowBytes;
    target.source.columnBytes = in.pixelMap.colBytes;
    target.source.data = static_cast<uint8_t*>(in.Data()) +
                         (int64_t(tile.top) - source.top) * target.source.rowBytes +
                         (int64_t(tile.left) - source.left) * target.source.columnBytes;
    target.destination = {static_cast<uint8_t*>(out.Data()), out.pixelMap.rowBytes, out.pixelMap.colBytes};
    target.width = tile.Width();
    target.height = tile.Height();
    target.planes = out.planes;
    target.depth = out.depth;
    return target;
}

// A transparent 32-bit bitmap of the piece's size.
wxBitmap TransparentBitmap(int32_t width, int32_t height)
{
    wxImage image(width, height, true);
    if (!image.IsOk())
        throw std::bad_alloc();
    image.SetAlpha();
    std::memset(image.GetAlpha(), 0, size_t(width) * size_t(height));
    wxBitmap bitmap(image, 32, 1.0);
    if (!bitmap.IsOk())
        throw std::bad_alloc();
    bitmap.UseAlpha();
    return bitmap;
}

void DrawInto(wxMemoryDC& dc, const BubbleSettings& settings, const Rect& piece, const BubbleGeometry::Area& area,
              float scale)
{
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsRenderer::GetDefaultRenderer()->CreateContext(dc));
    if (!context)
        throw std::runtime_error("The toolkit could not create a graphics context for the bubble.");
    const BubbleDrawing::Origin origin{piece.left, piece.top};
    BubbleDrawing::DrawBubble(*context, settings, origin, area, scale);
    BubbleDrawing::DrawBubbleText(*context, dc, settings, origin, area, scale);
}

// Draws the piece, or copies it where the bubble cannot touch it.
void RenderPiece(const BubbleSettings& settings, const TileCompositor::Target& target, const Rect& piece,
                 const BubbleGeometry::Area& area, float scale)
{
    if (BubbleBounds(settings, area, scale).Touches(piece))
        BubbleRenderer::DrawPiece(settings, target, piece, area, scale);
    else
        TileCompositor::CopyUntouched(target);
}

}  // namespace

void BubbleRenderer::DrawPiece(const BubbleSettings& settings, const TileCompositor::Target& target, const Rect& piece,
                               const BubbleGeometry::Area& area, float scale)
{
    wxBitmap bitmap = TransparentBitmap(piece.Width(), piece.Height());
    {
        wxMemoryDC dc(bitmap);
        DrawInto(dc, settings, piece, area, scale);
    }
    const wxImage drawn = bitmap.ConvertToImage();
    if (!drawn.IsOk() || !drawn.HasAlpha())
        throw std::runtime_error("The toolkit returned the bubble's bitmap without its transparency.");
    TileCompositor::Composite(target, {drawn.GetData(), drawn.GetAlpha(), drawn.GetWidth()});
}

void BubbleRenderer::Render(const BubbleSettings& settings, const ImageBuffer& in, const ImageBuffer& out, float scale)
{
    const Rect tile = out.GetRect();
    if (tile.IsEmpty() || !TileCompositor::Supports(out.planes, out.depth))
        return;
    assert(OV::Host::PS::Host::RectContains(in.GetRect(), tile));
    const TileCompositor::Target target = TargetOf(in, out);
    const BubbleGeometry::Area area = AreaOf(out);
    for (int32_t y = 0; y < target.height;) {
        const int32_t height = std::min(kMaxPieceSize, target.height - y);
        for (int32_t x = 0; x < target.width;) {
            const int32_t width = std::min(kMaxPieceSize, target.width - x);
            const Rect piece(tile.top + y, tile.left + x, tile.top + y + height, tile.left + x + width);
            RenderPiece(settings, TileCompositor::Part(target, x, y, width, height), piece, area, scale);
            x += width;
        }
        y += height;
    }
}
