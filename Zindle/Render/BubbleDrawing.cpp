#include "Zindle/Render/BubbleDrawing.h"

#include "Zindle/Geometry/ColorByte.h"
#include "Zindle/Geometry/TruncToInt32.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <map>

using OV::Host::Param::Parameters;

namespace {

// The corner radius of a rectangular body, the same at every scale.
constexpr double kCornerRadius = 3.0;

// The largest point size drawn: ten times the setting's maximum, and within the font
// rasteriser's limit of 65535 pixels per em at the screen's resolution.
constexpr int32_t kMaxPointSize = 40000;

wxColour ColourOf(const Parameters& parameters, uint64_t index)
{
    const auto color = parameters.GetColor(index);
    return wxColour(ColorByte(color.red), ColorByte(color.green),
                    ColorByte(color.blue));
}

wxPen MakePen(const BubbleGeometry::Pen& pen, const wxColour& colour)
{
    return pen.visible ? wxPen(colour, pen.width) : *wxTRANSPARENT_PEN;
}

// The body's box, shifted to the context's coordinates.
struct BodyBox {
    double x, y, width, height;
};

BodyBox BodyIn(const BubbleGeometry& g, BubbleDrawing::Origin origin)
{
    return {double(int64_t(g.left) - origin.x), double(int64_t(g.top) - origin.y), double(g.width),
            double(g.height)};
}

// First pass: fills and strokes the body with the edge pen; an unknown shape draws nothing.
void DrawBodyWithEdge(wxGraphicsContext& context, int32_t shape, const BodyBox& body)
{
    if (shape == BubbleParameters::Ellipse)
        context.DrawEllipse(body.x, body.y, body.width, body.height);
    else if (shape == BubbleParameters::Rectangle)
        context.DrawRoundedRectangle(body.x, body.y, body.width, body.height, kCornerRadius);
}

// Second pass, without outline: covers the inner half of the edge and the pointer's base.
void FillBody(wxGraphicsContext& context, int32_t shape, const BodyBox& body)
{
    if (shape == BubbleParameters::Ellipse)
        context.DrawEllipse(body.x, body.y, body.width, body.height);
    else
        context.DrawRoundedRectangle(body.x, body.y, body.width - 1.0, body.height - 1.0, kCornerRadius);
}

void DrawPointer(wxGraphicsContext& context, const BubbleGeometry& g, BubbleDrawing::Origin origin)
{
    const auto corners = g.Pointer(origin.x, origin.y);
    const wxPoint2DDouble points[3] = {{corners[0].x, corners[0].y},
                                       {corners[1].x, corners[1].y},
                                       {corners[2].x, corners[2].y}};
    // The open path P1 → P2 → P3 is filled as a triangle; its base is not stroked.
    context.DrawLines(3, points, wxODDEVEN_RULE);
}

wxFontFamily FamilyOf(int32_t value)
{
    switch (value) {
    case 1: return wxFONTFAMILY_DECORATIVE;
    case 2: return wxFONTFAMILY_ROMAN;
    case 3: return wxFONTFAMILY_SCRIPT;
    case 4: return wxFONTFAMILY_SWISS;
    case 5: return wxFONTFAMILY_MODERN;
    case 6: return wxFONTFAMILY_TELETYPE;
    case 7: return wxFONTFAMILY_UNKNOWN;
    default: return wxFONTFAMILY_DEFAULT;
    }
}

wxFontStyle StyleOf(int32_t value)
{
    switch (value) {
    case 1: return wxFONTSTYLE_ITALIC;
    case 2: return wxFONTSTYLE_SLANT;
    default: return wxFONTSTYLE_NORMAL;
    }
}

wxFontWeight WeightOf(int32_t value)
{
    switch (value) {
    case 1: return wxFONTWEIGHT_LIGHT;
    case 2: return wxFONTWEIGHT_BOLD;
    default: return wxFONTWEIGHT_NORMAL;
    }
}

// trunc(scale × size), or 1 where that is 0; sizes the toolkit cannot represent (below 1 or
// beyond its largest) are held at its ends.
int32_t PointSize(double size, double scale)
{
    return std::clamp(TruncToInt32(scale * size), 1, kMaxPointSize);
}

// The width of "g" in the dc's current font: the inset of a rectangular body's text box.
int64_t CharWidth(wxMemoryDC& dc)
{
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetTextExtent(wxS("g"), &width, &height);
    return width;
}

}  // namespace

void BubbleDrawing::DrawBubble(wxGraphicsContext& context, const Parameters& parameters, Origin origin,
                               const BubbleGeometry::Area& area, float scale)
{
    const BubbleGeometry g(parameters, area, scale);
    const wxBrush fill(ColourOf(parameters, BubbleParameters::FillColor));
    const wxColour edgeColour = ColourOf(parameters, BubbleParameters::EdgeColor);
    const wxPen pointerPen = MakePen(g.pointerPen, edgeColour);
    const wxPen edgePen = MakePen(g.edgePen, edgeColour);
    const BodyBox body = BodyIn(g, origin);

    context.SetBrush(fill);
    context.SetPen(edgePen);
    DrawBodyWithEdge(context, g.shape, body);
    context.SetPen(pointerPen);
    DrawPointer(context, g, origin);
    context.SetPen(*wxTRANSPARENT_PEN);
    context.SetBrush(fill);
    FillBody(context, g.shape, body);
    context.SetPen(edgePen);
}

wxFont BubbleDrawing::MakeBubbleFont(const Parameters& parameters, float scale)
{
    const std::string face = parameters.GetString(BubbleParameters::FontFacename);
    return wxFont(wxFontInfo(PointSize(parameters.GetFloat(BubbleParameters::FontSize), scale))
                      .Family(FamilyOf(parameters.GetInt(BubbleParameters::FontFamily)))
                      .Style(StyleOf(parameters.GetInt(BubbleParameters::FontStyle)))
                      .Weight(WeightOf(parameters.GetInt(BubbleParameters::FontWeight)))
                      .Underlined(parameters.GetBool(BubbleParameters::FontUnderline))
                      .FaceName(wxString(face.c_str(), wxConvLibc))
                      .Encoding(wxFONTENCODING_DEFAULT));
}

std::vector<BubbleTextLayout::PlacedLine> BubbleDrawing::PlaceText(wxGraphicsContext& context, wxMemoryDC& dc,
                                                                   const Parameters& parameters, Origin origin,
                                                                   const BubbleGeometry::Area& area, float scale)
{
    const BubbleGeometry g(parameters, area, scale);
    const int64_t inset = g.shape == BubbleParameters::Ellipse ? 0 : CharWidth(dc);
    BubbleGeometry::TextBox box = g.Text(inset);
    box.left -= origin.x;
    box.top -= origin.y;

    const std::string utf8 = parameters.GetString(BubbleParameters::Text);
    const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    context.SetFont(MakeBubbleFont(parameters, scale), ColourOf(parameters, BubbleParameters::TextColor));

    // The layout measures a line again where it places it: each text is measured once.
    std::map<wxString, BubbleTextLayout::Extent> measured;
    const BubbleTextLayout::Measure measure = [&context, &measured](const wxString& s) {
        const auto known = measured.find(s);
        if (known != measured.end())
            return known->second;
        BubbleTextLayout::Extent extent;
        double descent = 0.0;
        double leading = 0.0;
        context.GetTextExtent(s, &extent.width, &extent.height, &descent, &leading);
        return measured.emplace(s, extent).first->second;
    };
    const auto lines = BubbleTextLayout::BreakLines(text, box.width, box.top, box.Bottom(), measure);
    return BubbleTextLayout::Place(lines, box.left, box.top, box.width, box.height, measure);
}

void BubbleDrawing::DrawBubbleText(wxGraphicsContext& context, wxMemoryDC& dc, const Parameters& parameters,
                                   Origin origin, const BubbleGeometry::Area& area, float scale)
{
    const auto lines = PlaceText(context, dc, parameters, origin, area, scale);
    dc.SetTextForeground(ColourOf(parameters, BubbleParameters::TextColor));
    dc.SetFont(MakeBubbleFont(parameters, scale));
    for (const auto& line : lines)
        context.DrawText(line.text, line.x, line.y);
}
