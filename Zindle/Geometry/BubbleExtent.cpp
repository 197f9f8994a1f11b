#include "Zindle/Geometry/BubbleExtent.h"

#include <algorithm>
#include <cmath>

namespace Zindle {

using OV::Host::PS::Rect;

namespace {

// Anti-aliasing reaches at most a pixel beyond a shape; this leaves room to spare.
constexpr double kAntiAliasMargin = 3.0;

// Coordinates further than this from a rectangle are beyond what the toolkit's rasteriser
// resolves (24.8 fixed point); a bubble that reaches there is always drawn, never assumed absent.
constexpr double kResolvedRange = double(1 << 22);

double PenReach(const BubbleGeometry::Pen& pen) {
    return (pen.visible ? std::max(double(pen.width), 1.0) : 0.0) + kAntiAliasMargin;
}

// An interval [low, high] of a projection.
struct Interval {
    double low;
    double high;

    bool Misses(double other) const { return high < -other || low > other; }
};

Interval Span(double a, double b, double c) { return {std::min({a, b, c}), std::max({a, b, c})}; }

}  // namespace

// Both body passes draw inside the body's box (the second one pixel smaller); the edge pen is
// centred on the outline. The pointer's pen strokes two sides of the filled triangle.
BubbleExtent::BubbleExtent(const BubbleGeometry& g) : pointer_(g.Pointer(0, 0)), pointerReach_(PenReach(g.pointerPen)) {
    const double bodyReach = PenReach(g.edgePen) + 1.0;
    shapes_.Add(double(g.left), double(g.top), bodyReach);
    shapes_.Add(double(int64_t(g.left) + g.width), double(int64_t(g.top) + g.height), bodyReach);
    all_ = shapes_;
    for (const auto& corner : pointer_)
        all_.Add(corner.x, corner.y, pointerReach_);
}

void BubbleExtent::AddTextLine(double x, double y, double width, double height) {
    const Box line = TextLineBox(x, y, width, height);
    shapes_.Add(line);
    all_.Add(line);
}

bool BubbleExtent::TextLineMeets(double x, double y, double width, double height, const Rect& rect) {
    return TextLineBox(x, y, width, height).Overlaps(rect);
}

BubbleExtent::Box BubbleExtent::TextLineBox(double x, double y, double width, double height) {
    const double reach = height + kAntiAliasMargin;
    Box box;
    box.Add(x, y, reach);
    box.Add(x + width, y + height, reach);
    return box;
}

bool BubbleExtent::Meets(const Rect& rect) const {
    const double extent =
        std::max({rect.left - all_.left, all_.right - rect.left, rect.top - all_.top, all_.bottom - rect.top});
    return shapes_.Overlaps(rect) || PointerMeets(rect) || !(extent < kResolvedRange);
}

// Separating axes of the triangle and of rect grown by the pointer's reach: the two axes of the
// rectangle and the normal of each side of the triangle. Coordinates are taken from rect's
// centre, so that the products stay exact enough within the rasteriser's range.
bool BubbleExtent::PointerMeets(const Rect& rect) const {
    const double centreX = (double(rect.left) + double(rect.right)) / 2.0;
    const double centreY = (double(rect.top) + double(rect.bottom)) / 2.0;
    const double halfWidth = (double(rect.right) - double(rect.left)) / 2.0 + pointerReach_;
    const double halfHeight = (double(rect.bottom) - double(rect.top)) / 2.0 + pointerReach_;
    std::array<BubbleGeometry::PointD, 3> p;
    for (size_t i = 0; i < 3; ++i)
        p[i] = {pointer_[i].x - centreX, pointer_[i].y - centreY};
    if (Span(p[0].x, p[1].x, p[2].x).Misses(halfWidth) || Span(p[0].y, p[1].y, p[2].y).Misses(halfHeight))
        return false;
    for (size_t i = 0; i < 3; ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % 3];
        const auto& c = p[(i + 2) % 3];
        const double nx = a.y - b.y;
        const double ny = b.x - a.x;
        const double side = nx * a.x + ny * a.y;
        const double opposite = nx * c.x + ny * c.y;
        if (Span(side, side, opposite).Misses(std::abs(nx) * halfWidth + std::abs(ny) * halfHeight))
            return false;
    }
    return true;
}

// The text box lies within the body's height, and every line DrawBubbleText produces lies in
// the text box but for half a line; glyphs reach a line height further. A line is less than a
// few times the font's point size high at any screen resolution, so a band of 16 point sizes
// around the body holds all text, and the text's outline reaches outline further.
bool BubbleExtent::OutsideTextBand(const BubbleGeometry& g, int32_t pointSize, double outline, const Rect& rect) {
    const double reach = 16.0 * pointSize + 32.0 + outline;
    return double(rect.bottom) < double(g.top) - reach || double(rect.top) > double(g.top) + g.height + reach;
}

void BubbleExtent::Box::Add(double x, double y, double margin) {
    left = std::min(left, x - margin);
    right = std::max(right, x + margin);
    top = std::min(top, y - margin);
    bottom = std::max(bottom, y + margin);
}

void BubbleExtent::Box::Add(const Box& other) {
    left = std::min(left, other.left);
    right = std::max(right, other.right);
    top = std::min(top, other.top);
    bottom = std::max(bottom, other.bottom);
}

bool BubbleExtent::Box::Overlaps(const Rect& rect) const {
    return right >= rect.left && left <= rect.right && bottom >= rect.top && top <= rect.bottom;
}

}  // namespace Zindle
