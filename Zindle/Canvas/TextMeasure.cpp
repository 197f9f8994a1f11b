#include "Zindle/Canvas/TextMeasure.h"

#include "Zindle/Canvas/PangoText.h"

#include <new>

namespace ZindleCanvas {

// A context on a pixel of its own: text is measured for the target a canvas draws into (its
// font options are an image surface's, with metrics hinted as when drawing).
struct TextMeasure::Native {
    Native() : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), context(cairo_create(surface)) {
        if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
            Release();
            throw std::bad_alloc();
        }
    }
    ~Native() { Release(); }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    void Release() {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }

    cairo_surface_t* surface;
    cairo_t* context;
};

TextMeasure::TextMeasure() : native_(std::make_unique<Native>()) {}

TextMeasure::~TextMeasure() = default;

TextMeasure::Extent TextMeasure::Measure(std::string_view utf8, const Font& font) const {
    if (utf8.empty())
        return {};
    const PangoText::Layout layout = PangoText::Make(native_->context, font, utf8, false);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    return {double(width), double(height)};
}

}  // namespace ZindleCanvas
