#include "Zindle/Geometry/BubbleGeometry.h"

#include "Zindle/Geometry/TruncToInt32.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zindle {

namespace {

// The largest point size drawn: ten times the setting's maximum, and within the font
// rasteriser's limit of 65535 pixels per em at the screen's resolution.
constexpr int32_t kMaxPointSize = 40000;

// An ellipse's text box is its size divided by this (70 × 70 for a 100 × 100 body).
constexpr double kEllipseTextInset = 1.4086809257715194;

// A size in pixels: trunc(value × scale), or 1 where that is 0.
int32_t BodySize(double value, double scale) {
    const int32_t size = TruncToInt32(value * scale);
    // Only 0 is replaced: 0.4 at scale 2 becomes 1, while a negative size stays negative.
    return size == 0 ? 1 : size;
}

// A percentage of the area's extent, from the area's start.
int32_t AreaPosition(double percent, int64_t extent, int32_t start) {
    // Truncation comes after adding start: 0.125 % of 400 from -20 is -19.5, giving -19, not -20.
    return TruncToInt32(percent / 100.0 * double(extent) + double(start));
}

BubbleGeometry::Pen MakePen(double width) {
    // Written as a negation so that NaN also yields the transparent pen.
    if (!(width > 0.0))
        return {};
    // A width below one pixel stays visible with width 0.
    return {true, TruncToInt32(width)};
}

}  // namespace

// Members initialise in declaration order, so left, top, width and height must stay declared
// before the centres that read them.
BubbleGeometry::BubbleGeometry(const BubbleSettings& s, const Area& area, double scale)
    : shape(s.shape),
      width(BodySize(s.width, scale)),
      height(BodySize(s.height, scale)),
      left(AreaPosition(s.xPosition, area.width, area.left)),
      top(AreaPosition(s.yPosition, area.height, area.top)),
      centreX(int64_t(left) + width / 2),
      centreY(int64_t(top) + height / 2),
      tipX(AreaPosition(s.xIndicator, area.width, area.left)),
      tipY(AreaPosition(s.yIndicator, area.height, area.top)),
      indicatorWidth(TruncToInt32(scale * s.indicatorWidth)),
      edgePen(MakePen(2.0 * s.edgeThickness * scale)),
      pointerPen(MakePen(s.indicatorThickness * scale)) {}

int32_t BubbleGeometry::PointSize(double size, double scale) {
    // NaN truncates to 0 and so ends at 1.
    return std::clamp(TruncToInt32(scale * size), 1, kMaxPointSize);
}

double BubbleGeometry::PointerAngle() const {
    // A tip straight above or below the centre divides by zero; the infinity's arctangent gives 90
    // degrees.
    const double quotient = double(tipY - centreY) / double(tipX - centreX);
    return std::abs(std::atan(quotient)) * 180.0 / std::numbers::pi;
}

// Exactly 45 degrees, and NaN, choose the vertical base.
bool BubbleGeometry::HasHorizontalBase() const { return PointerAngle() > 45.0; }

int64_t BubbleGeometry::HalfBase() const {
    const int64_t limit = HasHorizontalBase() ? width / 2 : std::min(width, height) / 2;
    // For a 100 × 50 body and indicator width 60, a horizontal base gives 49, a vertical one 24.
    return indicatorWidth <= limit ? indicatorWidth : limit - 1;
}

std::array<BubbleGeometry::PointD, 3> BubbleGeometry::Pointer(int64_t originX, int64_t originY) const {
    const int64_t halfBase = HalfBase();
    const int64_t x = centreX - originX;
    const int64_t y = centreY - originY;
    const PointD tip{double(tipX - originX), double(tipY - originY)};
    if (HasHorizontalBase())
        return {PointD{double(x + halfBase), double(y)}, tip, PointD{double(x - halfBase), double(y)}};
    return {PointD{double(x), double(y - halfBase)}, tip, PointD{double(x), double(y + halfBase)}};
}

BubbleGeometry::TextBox BubbleGeometry::Text(int64_t inset) const {
    TextBox box;
    if (shape == BubbleParameters::Ellipse) {
        // The ellipse's radii are whole pixels: an odd size leaves its last half pixel out.
        const int64_t radiusX = width / 2;
        const int64_t radiusY = height / 2;
        box.width = TruncToInt32(2.0 * double(radiusX - inset) / kEllipseTextInset);
        box.height = TruncToInt32(2.0 * double(radiusY - inset) / kEllipseTextInset);
    } else {
        box.width = int64_t(width) - 2 * inset;
        box.height = int64_t(height) - 2 * inset;
    }
    box.left = centreX - box.width / 2;
    box.top = centreY - box.height / 2;
    return box;
}

}  // namespace Zindle
