#include "Zindle/Geometry/BubbleExtent.h"

#include <algorithm>
#include <cmath>

using OV::Host::PS::Rect;

namespace {

// Anti-aliasing reaches at most a pixel beyond a shape; this leaves room to spare.
constexpr double kAntiAliasMargin = 3.0;

// Coordinates further than this from a rectangle are beyond what the toolkit's rasteriser
// resolves (24.8 fixed point); a bubble that reaches there is always drawn, never assumed absent.
constexpr double kResolvedRange = double(1 << 22);

double PenReach(const BubbleGeometry::Pen& pen)
{
    return (pen.visible ? std::max(double(pen.width), 1.0) : 0.0) + kAntiAliasMargin;
}

}  // namespace

// Both body passes draw inside the body's box (the second one pixel smaller); the edge pen is
// centred on the outline.
BubbleExtent::BubbleExtent(const BubbleGeometry& g)
{
    const double bodyReach = PenReach(g.edgePen) + 1.0;
    Add(double(g.left), double(g.top), bodyReach);
    Add(double(int64_t(g.left) + g.width), double(int64_t(g.top) + g.height), bodyReach);
    const double pointerReach = PenReach(g.pointerPen);
    for (const auto& corner : g.Pointer(0, 0))
        Add(corner.x, corner.y, pointerReach);
}

void BubbleExtent::AddTextLine(double x, double y, double width, double height)
{
    const double reach = height + kAntiAliasMargin;
    Add(x, y, reach);
    Add(x + width, y + height, reach);
}

void BubbleExtent::AddEverywhere() { Add(0.0, 0.0, INFINITY); }

bool BubbleExtent::Meets(const Rect& rect) const
{
    const bool overlaps = right_ >= rect.left && left_ <= rect.right && bottom_ >= rect.top && top_ <= rect.bottom;
    const double extent = std::max({rect.left - left_, right_ - rect.left, rect.top - top_, bottom_ - rect.top});
    return overlaps || !(extent < kResolvedRange);
}

// The text box lies within the body's height, and every line DrawBubbleText produces lies in
// the text box but for half a line; glyphs reach a line height further. A line is less than a
// few times the font's point size high at any screen resolution, so a band of 16 point sizes
// around the body holds all text.
bool BubbleExtent::OutsideTextBand(const BubbleGeometry& g, int32_t pointSize, const Rect& rect)
{
    const double reach = 16.0 * pointSize + 32.0;
    return double(rect.bottom) < double(g.top) - reach || double(rect.top) > double(g.top) + g.height + reach;
}

void BubbleExtent::Add(double x, double y, double margin)
{
    left_ = std::min(left_, x - margin);
    right_ = std::max(right_, x + margin);
    top_ = std::min(top_, y - margin);
    bottom_ = std::max(bottom_, y + margin);
}
