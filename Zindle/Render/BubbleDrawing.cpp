#include "Zindle/Render/BubbleDrawing.h"

#include "Zindle/Geometry/ColorByte.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <algorithm>

namespace Zindle {

using OV::Host::Param::Parameters;
using ZindleCanvas::Canvas;
using ZindleCanvas::Path;

namespace {

// The corner radius of a rectangular body, the same at every scale.
constexpr double kCornerRadius = 3.0;

ZindleCanvas::Color ColorOf(const OV::Host::Param::Color& color) {
    return {ColorByte(color.red), ColorByte(color.green), ColorByte(color.blue)};
}

// A shape filled, then outlined with pen when it is visible. A pen of width 0 or of odd width
// draws both half a pixel down and right, so that its outline covers whole pixels.
void FillAndOutline(Canvas& canvas, const Path& path, ZindleCanvas::Color fill, const BubbleGeometry::Pen& pen,
                    ZindleCanvas::Color edge) {
    const bool shifted = pen.visible && (pen.width <= 0 || pen.width % 2 == 1);
    canvas.Save();
    if (shifted)
        canvas.Translate(0.5, 0.5);
    canvas.Fill(path, fill, Canvas::FillRule::EvenOdd);
    if (pen.visible)
        canvas.Stroke(path, {double(pen.width), edge});
    canvas.Restore();
}

// The body's box, shifted to the canvas's coordinates.
struct BodyBox {
    double x, y, width, height;
};

BodyBox BodyIn(const BubbleGeometry& g, BubbleDrawing::Origin origin) {
    // A left of 100 with an origin of 64 gives 36. The subtraction is done in 64 bits, so
    // coordinates far apart cannot overflow before the conversion to double.
    return {double(int64_t(g.left) - origin.x), double(int64_t(g.top) - origin.y), double(g.width), double(g.height)};
}

// First pass: the body with the edge pen; an unknown shape draws nothing.
Path BodyWithEdge(int32_t shape, const BodyBox& body) {
    Path path;
    if (shape == BubbleParameters::Ellipse)
        path.AddEllipse(body.x, body.y, body.width, body.height);
    else if (shape == BubbleParameters::Rectangle)
        path.AddRoundedRectangle(body.x, body.y, body.width, body.height, kCornerRadius);
    return path;
}

// Second pass, without outline: covers the inner half of the edge and the pointer's base.
Path BodyFill(int32_t shape, const BodyBox& body) {
    Path path;
    if (shape == BubbleParameters::Ellipse)
        path.AddEllipse(body.x, body.y, body.width, body.height);
    else
        path.AddRoundedRectangle(body.x, body.y, body.width - 1.0, body.height - 1.0, kCornerRadius);
    return path;
}

// The triangle P1 → P2 → P3; its base, through the body's centre, is covered by the second pass.
Path Pointer(const BubbleGeometry& g, BubbleDrawing::Origin origin) {
    const auto corners = g.Pointer(origin.x, origin.y);
    Path path;
    path.AddPolygon({corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y});
    return path;
}

}  // namespace

double BubbleDrawing::OutlineWidth(const BubbleSettings& settings) {
    return settings.textOutlineWidth > 0.0 ? std::min(settings.textOutlineWidth, kMostOutline) : 0.0;
}

void BubbleDrawing::DrawBubble(Canvas& canvas, const BubbleSettings& settings, Origin origin,
                               const BubbleGeometry::Area& area, float scale) {
    const BubbleGeometry g(settings, area, scale);
    const ZindleCanvas::Color fill = ColorOf(settings.fillColor);
    const ZindleCanvas::Color edge = ColorOf(settings.edgeColor);
    const BodyBox body = BodyIn(g, origin);
    FillAndOutline(canvas, BodyWithEdge(g.shape, body), fill, g.edgePen, edge);
    FillAndOutline(canvas, Pointer(g, origin), fill, g.pointerPen, edge);
    FillAndOutline(canvas, BodyFill(g.shape, body), fill, {}, edge);
}

void BubbleDrawing::DrawBubble(Canvas& canvas, const Parameters& parameters, Origin origin,
                               const BubbleGeometry::Area& area, float scale) {
    DrawBubble(canvas, BubbleSettings::FromParameters(parameters), origin, area, scale);
}

// Lines placed in image coordinates and shifted land where they would be placed in the canvas's:
// their coordinates are sums of integers and of halves of whole-pixel sizes, all exact.
void BubbleDrawing::DrawText(Canvas& canvas, const BubbleSettings& settings, const BubbleText& text,
                             const std::vector<BubbleText::Line>& lines, Origin origin,
                             const BubbleGeometry::Area& area, float scale, const BubbleText::CancelCheck& check) {
    const BubbleGeometry g(settings, area, scale);
    const ZindleCanvas::Color color = ColorOf(settings.textColor);
    canvas.Save();
    canvas.Translate(double(g.centreX - origin.x), double(g.centreY - origin.y));
    if (scale != 1.0f)
        canvas.Scale(scale);
    const double outline = OutlineWidth(settings);
    if (outline > 0.0) {
        const ZindleCanvas::Pen pen{2.0 * outline, ColorOf(settings.textOutlineColor), ZindleCanvas::LineJoin::Round};
        for (const auto& line : lines) {
            if (check)
                check();
            canvas.StrokeText(line.text, text.Font(), pen, line.x, line.y, line.justified ? line.width : 0.0);
        }
    }
    for (const auto& line : lines) {
        if (check)
            check();
        canvas.DrawText(line.text, text.Font(), color, line.x, line.y, line.justified ? line.width : 0.0);
    }
    canvas.Restore();
}

void BubbleDrawing::DrawBubbleText(Canvas& canvas, const BubbleSettings& settings, Origin origin,
                                   const BubbleGeometry::Area& area, float scale) {
    const BubbleText text(settings);
    DrawText(canvas, settings, text, text.Lines(), origin, area, scale);
}

void BubbleDrawing::DrawBubbleText(Canvas& canvas, const Parameters& parameters, Origin origin,
                                   const BubbleGeometry::Area& area, float scale) {
    DrawBubbleText(canvas, BubbleSettings::FromParameters(parameters), origin, area, scale);
}

}  // namespace Zindle
