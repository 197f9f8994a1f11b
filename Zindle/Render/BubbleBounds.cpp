#include "Zindle/Render/BubbleBounds.h"

#include "Zindle/Render/BubbleDrawing.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>

using OV::Host::PS::Rect;

BubbleBounds::BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale)
    : settings_(settings), area_(area), scale_(scale), geometry_(settings, area, scale), shapes_(geometry_)
{
}

bool BubbleBounds::Touches(const Rect& rect)
{
    if (shapes_.Meets(rect))
        return true;
    if (BubbleExtent::OutsideTextBand(geometry_, BubbleGeometry::PointSize(settings_.fontSize, scale_), rect))
        return false;
    return WithText().Meets(rect);
}

// The text as DrawBubbleText lays it out, measured in a context of its own.
const BubbleExtent& BubbleBounds::WithText()
{
    if (withText_)
        return *withText_;
    BubbleExtent extent = shapes_;
    wxImage image(1, 1, true);
    image.SetAlpha();
    wxBitmap bitmap(image, 32);
    wxMemoryDC dc(bitmap);
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsRenderer::GetDefaultRenderer()->CreateContext(dc));
    if (!context)
        extent.AddEverywhere();  // not measurable: assume it is everywhere
    else
        for (const auto& line : BubbleDrawing::PlaceText(*context, dc, settings_, {}, area_, scale_))
            extent.AddTextLine(line.x, line.y, line.width, line.height);
    return withText_.emplace(extent);
}
