#include "Zindle/Render/BubbleBounds.h"

#include "Zindle/Render/BubbleDrawing.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <memory>

using OV::Host::Param::Parameters;
using OV::Host::PS::Rect;

namespace {

// Anti-aliasing reaches at most a pixel beyond a shape; this leaves room to spare.
constexpr double kAntiAliasMargin = 3.0;

// Coordinates further than this from a tile are beyond what the toolkit's rasteriser resolves
// (24.8 fixed point); a bubble that reaches there is always drawn, never assumed absent.
constexpr double kResolvedRange = double(1 << 22);

// A box in image coordinates, grown to hold everything added to it.
class Box {
public:
    void Add(double x, double y, double margin)
    {
        left = std::min(left, x - margin);
        right = std::max(right, x + margin);
        top = std::min(top, y - margin);
        bottom = std::max(bottom, y + margin);
    }

    bool Meets(const Rect& tile) const
    {
        return right >= tile.left && left <= tile.right && bottom >= tile.top && top <= tile.bottom;
    }

    bool BeyondResolvedRange(const Rect& tile) const
    {
        const double extent = std::max({tile.left - left, right - tile.left, tile.top - top, bottom - tile.top});
        return !(extent < kResolvedRange);
    }

private:
    double left = INFINITY;
    double right = -INFINITY;
    double top = INFINITY;
    double bottom = -INFINITY;
};

double PenReach(const BubbleGeometry::Pen& pen)
{
    return (pen.visible ? std::max(double(pen.width), 1.0) : 0.0) + kAntiAliasMargin;
}

// Both body passes draw inside the body's box (the second one pixel smaller); the edge pen is
// centred on the outline.
void AddBody(Box& box, const BubbleGeometry& g)
{
    const double reach = PenReach(g.edgePen) + 1.0;
    box.Add(double(g.left), double(g.top), reach);
    box.Add(double(int64_t(g.left) + g.width), double(int64_t(g.top) + g.height), reach);
}

void AddPointer(Box& box, const BubbleGeometry& g)
{
    const double reach = PenReach(g.pointerPen);
    for (const auto& corner : g.Pointer(0, 0))
        box.Add(corner.x, corner.y, reach);
}

// The text as DrawBubbleText lays it out, measured in a context of its own. Glyphs may reach
// beyond their line's box (slanted letters, accents): a line height all round holds them.
void AddText(Box& box, const Parameters& parameters, const BubbleGeometry::Area& area, float scale)
{
    wxImage image(1, 1, true);
    image.SetAlpha();
    wxBitmap bitmap(image, 32);
    wxMemoryDC dc(bitmap);
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsRenderer::GetDefaultRenderer()->CreateContext(dc));
    if (!context) {
        box.Add(0.0, 0.0, INFINITY);  // not measurable: assume it is everywhere
        return;
    }
    for (const auto& line : BubbleDrawing::PlaceText(*context, dc, parameters, {}, area, scale)) {
        const double reach = line.height + kAntiAliasMargin;
        box.Add(line.x, line.y, reach);
        box.Add(line.x + line.width, line.y + line.height, reach);
    }
}

bool Touches(const Box& box, const Rect& tile)
{
    return box.Meets(tile) || box.BeyondResolvedRange(tile);
}

// The text box lies within the body's height, and every line DrawBubbleText produces lies in
// the text box but for half a line; glyphs reach a line height further. A line is less than a
// few times the font's point size high at any screen resolution, so a band of 16 point sizes
// around the body holds all text. Tiles outside that band need no text layout to be ruled out.
bool OutsideTextBand(const Parameters& parameters, const BubbleGeometry& g, const Rect& tile, float scale)
{
    const double reach = 16.0 * BubbleDrawing::MakeBubbleFont(parameters, scale).GetPointSize() + 32.0;
    return double(tile.bottom) < double(g.top) - reach || double(tile.top) > double(g.top) + g.height + reach;
}

}  // namespace

bool BubbleBounds::BubbleTouchesTile(const Parameters& parameters, const Rect& tile,
                                     const BubbleGeometry::Area& area, float scale)
{
    const BubbleGeometry g(parameters, area, scale);
    Box box;
    AddBody(box, g);
    AddPointer(box, g);
    if (Touches(box, tile))
        return true;
    if (OutsideTextBand(parameters, g, tile, scale))
        return false;
    AddText(box, parameters, area, scale);
    return Touches(box, tile);
}
