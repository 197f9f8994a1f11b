/*
 * Decides whether the bubble reaches a rectangle by trying the cheapest test first: the shapes,
 * then the band the text can lie in, and only then the measured lines. The lines and the extent
 * widened by them are kept after their first use, which is sound because settings, area and scale
 * are fixed at construction.
 */
#include "Zindle/Render/BubbleBounds.h"

#include "Zindle/Render/BubbleDrawing.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>
#include <stdexcept>
#include <utility>

using OV::Host::PS::Rect;

BubbleBounds::BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale,
                           BubbleDrawing::CancelCheck check)
    : settings_(settings),
      area_(area),
      scale_(scale),
      check_(std::move(check)),
      geometry_(settings, area, scale),
      shapes_(geometry_) {}

bool BubbleBounds::Touches(const Rect& rect) {
    if (shapes_.Meets(rect))
        return true;
    if (BubbleExtent::OutsideTextBand(geometry_, BubbleGeometry::PointSize(settings_.fontSize, scale_), rect))
        return false;
    return WithText().Meets(rect);
}

const std::vector<BubbleTextLayout::PlacedLine>& BubbleBounds::Lines() {
    if (lines_)
        return *lines_;
    wxBitmap bitmap;
    // One pixel is enough, since the context only measures text here.
    bitmap.Create(1, 1, 32);
    wxMemoryDC dc(bitmap);
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsRenderer::GetDefaultRenderer()->CreateContext(dc));
    if (!context)
        throw std::runtime_error("The toolkit could not create a graphics context for the bubble's text.");
    // If the layout throws, lines_ stays empty and the next call lays the text out again.
    return lines_.emplace(BubbleDrawing::PlaceText(*context, dc, settings_, area_, scale_, check_));
}

const BubbleExtent& BubbleBounds::WithText() {
    if (withText_)
        return *withText_;
    BubbleExtent extent = shapes_;
    for (const auto& line : Lines())
        extent.AddTextLine(line.x, line.y, line.width, line.height);
    return withText_.emplace(extent);
}
