/*
 * Turns bubble settings into drawing calls on a graphics context. The shapes are drawn in
 * overlapping passes whose order hides the seams between body and pointer. Text goes through two
 * steps: PlaceText breaks and positions the lines in image coordinates, and DrawPlacedText draws
 * them shifted by the origin, so one layout can serve many origins. Both steps build their font
 * with MakeBubbleFont from the same settings and scale, which they must share for the measured
 * sizes to fit the drawn text.
 */
#include "Zindle/Render/BubbleDrawing.h"

#include "Zindle/Geometry/ColorByte.h"
#include "Zindle/Render/FaceNameText.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <map>

using OV::Host::Param::Parameters;

namespace {

// The corner radius of a rectangular body, the same at every scale.
constexpr double kCornerRadius = 3.0;

wxColour ColourOf(const OV::Host::Param::Color& color) {
    return wxColour(ColorByte(color.red), ColorByte(color.green), ColorByte(color.blue));
}

// An invisible pen becomes the transparent pen, so a shape drawn with it is still filled but gets
// no outline.
wxPen MakePen(const BubbleGeometry::Pen& pen, const wxColour& colour) {
    return pen.visible ? wxPen(colour, pen.width) : *wxTRANSPARENT_PEN;
}

// The body's box, shifted to the context's coordinates.
struct BodyBox {
    double x, y, width, height;
};

BodyBox BodyIn(const BubbleGeometry& g, BubbleDrawing::Origin origin) {
    // A left of 100 with an origin of 64 gives 36. The subtraction is done in 64 bits, so
    // coordinates far apart cannot overflow before the conversion to double.
    return {double(int64_t(g.left) - origin.x), double(int64_t(g.top) - origin.y), double(g.width), double(g.height)};
}

// First pass: fills and strokes the body with the edge pen; an unknown shape draws nothing.
void DrawBodyWithEdge(wxGraphicsContext& context, int32_t shape, const BodyBox& body) {
    if (shape == BubbleParameters::Ellipse)
        context.DrawEllipse(body.x, body.y, body.width, body.height);
    else if (shape == BubbleParameters::Rectangle)
        context.DrawRoundedRectangle(body.x, body.y, body.width, body.height, kCornerRadius);
}

// Second pass, without outline: covers the inner half of the edge and the pointer's base.
void FillBody(wxGraphicsContext& context, int32_t shape, const BodyBox& body) {
    if (shape == BubbleParameters::Ellipse)
        context.DrawEllipse(body.x, body.y, body.width, body.height);
    else
        context.DrawRoundedRectangle(body.x, body.y, body.width - 1.0, body.height - 1.0, kCornerRadius);
}

void DrawPointer(wxGraphicsContext& context, const BubbleGeometry& g, BubbleDrawing::Origin origin) {
    // The origin is handed to Pointer, so the corners come back already shifted, unlike the body's
    // box, which BodyIn shifts.
    const auto corners = g.Pointer(origin.x, origin.y);
    const wxPoint2DDouble points[3] = {
        {corners[0].x, corners[0].y}, {corners[1].x, corners[1].y}, {corners[2].x, corners[2].y}};
    // The open path P1 → P2 → P3 is filled as a triangle; its base is not stroked.
    context.DrawLines(3, points, wxODDEVEN_RULE);
}

// Maps the stored number to the toolkit's family; 0 and unlisted numbers take the default family.
wxFontFamily FamilyOf(int32_t value) {
    switch (value) {
    case 1:
        return wxFONTFAMILY_DECORATIVE;
    case 2:
        return wxFONTFAMILY_ROMAN;
    case 3:
        return wxFONTFAMILY_SCRIPT;
    case 4:
        return wxFONTFAMILY_SWISS;
    case 5:
        return wxFONTFAMILY_MODERN;
    case 6:
        return wxFONTFAMILY_TELETYPE;
    case 7:
        return wxFONTFAMILY_UNKNOWN;
    default:
        return wxFONTFAMILY_DEFAULT;
    }
}

// As with the family, an unlisted number is accepted and gives the normal style.
wxFontStyle StyleOf(int32_t value) {
    switch (value) {
    case 1:
        return wxFONTSTYLE_ITALIC;
    case 2:
        return wxFONTSTYLE_SLANT;
    default:
        return wxFONTSTYLE_NORMAL;
    }
}

wxFontWeight WeightOf(int32_t value) {
    switch (value) {
    case 1:
        return wxFONTWEIGHT_LIGHT;
    case 2:
        return wxFONTWEIGHT_BOLD;
    default:
        return wxFONTWEIGHT_NORMAL;
    }
}

// The width of "g" in the dc's current font: the inset of a rectangular body's text box.
int64_t CharWidth(wxMemoryDC& dc) {
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetTextExtent(wxS("g"), &width, &height);
    return width;
}

}  // namespace

void BubbleDrawing::DrawBubble(wxGraphicsContext& context, const BubbleSettings& settings, Origin origin,
                               const BubbleGeometry::Area& area, float scale) {
    const BubbleGeometry g(settings, area, scale);
    const wxBrush fill(ColourOf(settings.fillColor));
    const wxColour edgeColour = ColourOf(settings.edgeColor);
    const wxPen pointerPen = MakePen(g.pointerPen, edgeColour);
    const wxPen edgePen = MakePen(g.edgePen, edgeColour);
    const BodyBox body = BodyIn(g, origin);

    // The order of the passes makes the picture. The edge is stroked centred on the outline, the
    // pointer is drawn over it, and the last fill covers what of both lies inside the body. An
    // ellipse with an edge 4 wide therefore keeps only the outer 2. Filling before the pointer
    // would leave the pointer's base visible inside the body.
    context.SetBrush(fill);
    context.SetPen(edgePen);
    DrawBodyWithEdge(context, g.shape, body);
    context.SetPen(pointerPen);
    DrawPointer(context, g, origin);
    context.SetPen(*wxTRANSPARENT_PEN);
    context.SetBrush(fill);
    FillBody(context, g.shape, body);
    // Leaves the edge pen selected in the context instead of the transparent one used for the last
    // fill.
    context.SetPen(edgePen);
}

void BubbleDrawing::DrawBubble(wxGraphicsContext& context, const Parameters& parameters, Origin origin,
                               const BubbleGeometry::Area& area, float scale) {
    DrawBubble(context, BubbleSettings::FromParameters(parameters), origin, area, scale);
}

wxFont BubbleDrawing::MakeBubbleFont(const BubbleSettings& settings, float scale) {
    return wxFont(wxFontInfo(BubbleGeometry::PointSize(settings.fontSize, scale))
                      .Family(FamilyOf(settings.fontFamily))
                      .Style(StyleOf(settings.fontStyle))
                      .Weight(WeightOf(settings.fontWeight))
                      .Underlined(settings.fontUnderline)
                      .FaceName(FaceNameText::Decode(settings.fontFacename))
                      .Encoding(wxFONTENCODING_DEFAULT));
}

wxFont BubbleDrawing::MakeBubbleFont(const Parameters& parameters, float scale) {
    return MakeBubbleFont(BubbleSettings::FromParameters(parameters), scale);
}

std::vector<BubbleTextLayout::PlacedLine> BubbleDrawing::PlaceText(wxGraphicsContext& context, wxMemoryDC& dc,
                                                                   const BubbleSettings& settings,
                                                                   const BubbleGeometry::Area& area, float scale,
                                                                   const CancelCheck& check) {
    const BubbleGeometry g(settings, area, scale);
    // The inset is measured in whatever font dc holds on entry, so dc must not yet carry the
    // bubble's own font, which DrawPlacedText selects into it.
    const int64_t inset = g.shape == BubbleParameters::Ellipse ? 0 : CharWidth(dc);
    const BubbleGeometry::TextBox box = g.Text(inset);

    // The length is passed along, so the text need not end in a null character. Bytes that are not
    // valid UTF-8 give an empty string.
    const wxString text = wxString::FromUTF8(settings.text.data(), settings.text.size());
    // The font has to be selected before the first measurement, because GetTextExtent measures in
    // the context's current font.
    context.SetFont(MakeBubbleFont(settings, scale), ColourOf(settings.textColor));

    // The layout measures a line again where it places it: each text is measured once.
    std::map<wxString, BubbleTextLayout::Extent> measured;
    // The captures are references to this function's variables, so the function object must not
    // outlive the call. The check runs only before a new measurement; a text found in the map
    // returns without it.
    const BubbleTextLayout::Measure measure = [&context, &measured, &check](const wxString& s) {
        const auto known = measured.find(s);
        if (known != measured.end())
            return known->second;
        if (check)
            check();
        BubbleTextLayout::Extent extent;
        double descent = 0.0;
        double leading = 0.0;
        context.GetTextExtent(s, &extent.width, &extent.height, &descent, &leading);
        return measured.emplace(s, extent).first->second;
    };
    // Breaking and placing share one measure function, so the widths that decided the breaks are
    // the ones used to position the lines.
    const auto lines = BubbleTextLayout::BreakLines(text, box.width, box.top, box.Bottom(), measure);
    return BubbleTextLayout::Place(lines, box.left, box.top, box.width, box.height, measure);
}

// Placing in image coordinates and shifting each line gives the coordinates placing in the
// context's would: they are sums of integers and of halves of measured sizes, all exact.
void BubbleDrawing::DrawPlacedText(wxGraphicsContext& context, wxMemoryDC& dc, const BubbleSettings& settings,
                                   const std::vector<BubbleTextLayout::PlacedLine>& lines, Origin origin, float scale,
                                   const CancelCheck& check) {
    const wxFont font = MakeBubbleFont(settings, scale);
    const wxColour colour = ColourOf(settings.textColor);
    dc.SetTextForeground(colour);
    dc.SetFont(font);
    context.SetFont(font, colour);
    // Lines appear in the order given, and when check throws, those before it are already in the
    // bitmap, so the caller has to discard a stopped drawing.
    for (const auto& line : lines) {
        if (check)
            check();
        // A line placed at x 130.5 with an origin of 128 is drawn at 2.5; the fraction is kept.
        context.DrawText(line.text, line.x - origin.x, line.y - origin.y);
    }
}

void BubbleDrawing::DrawBubbleText(wxGraphicsContext& context, wxMemoryDC& dc, const BubbleSettings& settings,
                                   Origin origin, const BubbleGeometry::Area& area, float scale) {
    // PlaceText finishes before the body of DrawPlacedText runs, so it still sees dc's earlier
    // font for the inset. A second call with the same dc would take the inset from the bubble's
    // font, unless the caller selects the former font again.
    DrawPlacedText(context, dc, settings, PlaceText(context, dc, settings, area, scale), origin, scale);
}

void BubbleDrawing::DrawBubbleText(wxGraphicsContext& context, wxMemoryDC& dc, const Parameters& parameters,
                                   Origin origin, const BubbleGeometry::Area& area, float scale) {
    DrawBubbleText(context, dc, BubbleSettings::FromParameters(parameters), origin, area, scale);
}
