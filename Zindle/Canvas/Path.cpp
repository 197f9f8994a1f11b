#include "Zindle/Canvas/Path.h"

#include <cassert>
#include <cstddef>
#include <numbers>

namespace ZindleCanvas {

void Path::MoveTo(double x, double y) { segments_.push_back({Kind::MoveTo, {x, y}}); }

void Path::LineTo(double x, double y) { segments_.push_back({Kind::LineTo, {x, y}}); }

void Path::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    segments_.push_back({Kind::CurveTo, {x1, y1, x2, y2, x3, y3}});
}

void Path::Arc(double cx, double cy, double radius, double start, double end) {
    segments_.push_back({Kind::Arc, {cx, cy, radius, start, end}});
}

void Path::Close() { segments_.push_back({Kind::Close, {}}); }

// Laid down as a unit circle scaled to the box, so that its curve pieces are those of the
// circle, from the right end of its middle.
void Path::AddEllipse(double x, double y, double width, double height) {
    if (width <= 0.0 || height <= 0.0)
        return;
    segments_.push_back({Kind::Ellipse, {x, y, width, height}});
}

void Path::AddRoundedRectangle(double x, double y, double width, double height, double radius) {
    if (radius == 0.0) {
        AddPolygon({x, y, x + width, y, x + width, y + height, x, y + height});
        return;
    }
    constexpr double pi = std::numbers::pi;
    MoveTo(x + width, y + height / 2.0);
    Arc(x + width - radius, y + height - radius, radius, 0.0, pi / 2.0);
    Arc(x + radius, y + height - radius, radius, pi / 2.0, pi);
    Arc(x + radius, y + radius, radius, pi, 3.0 * pi / 2.0);
    Arc(x + width - radius, y + radius, radius, 3.0 * pi / 2.0, 2.0 * pi);
    Close();
}

void Path::AddPolygon(const std::vector<double>& coordinates) {
    assert(coordinates.size() % 2 == 0);
    for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2) {
        if (i == 0)
            MoveTo(coordinates[0], coordinates[1]);
        else
            LineTo(coordinates[i], coordinates[i + 1]);
    }
    Close();
}

}  // namespace ZindleCanvas
