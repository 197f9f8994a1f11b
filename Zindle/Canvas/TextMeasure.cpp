#include "Zindle/Canvas/TextMeasure.h"

#include "Zindle/Canvas/CairoTarget.h"
#include "Zindle/Canvas/PangoText.h"

namespace ZindleCanvas {

// A context on a pixel of its own: text is measured for the target a canvas draws into (its
// font options are an image surface's, with metrics hinted as when drawing).
struct TextMeasure::Native {
    CairoTarget target;
};

TextMeasure::TextMeasure() : native_(std::make_unique<Native>()) {}

TextMeasure::~TextMeasure() = default;

TextMeasure::Extent TextMeasure::Measure(std::string_view utf8, const Font& font) const {
    if (utf8.empty())
        return {};
    const PangoText::Layout layout = PangoText::Make(native_->target.Context(), font, utf8, false);
    PangoRectangle ink{};
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    return {double(logical.width),
            double(logical.height),
            double(ink.x - logical.x),
            double(ink.y - logical.y),
            double(ink.x + ink.width - logical.x),
            double(ink.y + ink.height - logical.y)};
}

}  // namespace ZindleCanvas
