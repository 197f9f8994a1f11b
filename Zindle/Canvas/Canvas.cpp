#include "Zindle/Canvas/Canvas.h"

#include "Zindle/Canvas/CairoTarget.h"
#include "Zindle/Canvas/PangoText.h"

#include <cairo.h>

#include <vector>

namespace ZindleCanvas {

namespace {

void SetColor(cairo_t* context, Color color) {
    cairo_set_source_rgba(context, color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0);
}

void AddSegment(cairo_t* context, const Path::Segment& segment) {
    const double* v = segment.values;
    switch (segment.kind) {
    case Path::Kind::MoveTo:
        cairo_move_to(context, v[0], v[1]);
        break;
    case Path::Kind::LineTo:
        cairo_line_to(context, v[0], v[1]);
        break;
    case Path::Kind::CurveTo:
        cairo_curve_to(context, v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    case Path::Kind::Arc:
        cairo_arc(context, v[0], v[1], v[2], v[3], v[4]);
        break;
    case Path::Kind::Ellipse:
        cairo_move_to(context, v[0] + v[2], v[1] + v[3] / 2.0);
        cairo_save(context);
        cairo_translate(context, v[0] + v[2] / 2.0, v[1] + v[3] / 2.0);
        cairo_scale(context, v[2] / 2.0, v[3] / 2.0);
        cairo_arc(context, 0.0, 0.0, 1.0, 0.0, 2.0 * G_PI);
        cairo_restore(context);
        cairo_close_path(context);
        break;
    case Path::Kind::Close:
        cairo_close_path(context);
        break;
    }
}

}  // namespace

// The pixels, the context that draws into them, and a scratch context on a pixel of its own
// where paths are built: built there in its plain coordinates and then laid down, a path's
// points and its curves' pieces are the same whatever the canvas's transformation.
struct Canvas::Native {
    explicit Native(cairo_surface_t* pixels) : target(pixels) {}

    CairoTarget target;
    CairoTarget scratch;
};

Canvas::Canvas(int32_t width, int32_t height)
    : native_(std::make_unique<Native>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))) {}

Canvas::Canvas(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
    : native_(std::make_unique<Native>(
          cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, rowBytes))) {}

Canvas::~Canvas() = default;

int32_t Canvas::Width() const { return cairo_image_surface_get_width(native_->target.Surface()); }

int32_t Canvas::Height() const { return cairo_image_surface_get_height(native_->target.Surface()); }

void Canvas::Apply(const Path& path) {
    cairo_t* scratch = native_->scratch.Context();
    cairo_new_path(scratch);
    for (const Path::Segment& segment : path.Segments())
        AddSegment(scratch, segment);
    cairo_path_t* built = cairo_copy_path(scratch);
    cairo_new_path(native_->target.Context());
    cairo_append_path(native_->target.Context(), built);
    cairo_path_destroy(built);
}

void Canvas::Fill(const Path& path, Color color, FillRule rule) {
    Apply(path);
    SetColor(native_->target.Context(), color);
    cairo_set_fill_rule(native_->target.Context(),
                        rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(native_->target.Context());
}

void Canvas::Stroke(const Path& path, const Pen& pen) {
    Apply(path);
    SetPen(pen);
    cairo_stroke(native_->target.Context());
}

// A width of 0 is a line one device pixel wide.
void Canvas::SetPen(const Pen& pen) {
    cairo_t* context = native_->target.Context();
    SetColor(context, pen.color);
    double width = pen.width;
    if (width <= 0.0) {
        double x = 1.0;
        double y = 1.0;
        cairo_user_to_device_distance(context, &x, &y);
        width = 1.0 / std::min(std::abs(x), std::abs(y));
    }
    cairo_set_line_width(context, width);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, pen.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                 : pen.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                               : CAIRO_LINE_JOIN_MITER);
    cairo_set_dash(context, nullptr, 0, 0.0);
}

void Canvas::Clip(const Path& path) {
    Apply(path);
    cairo_clip(native_->target.Context());
}

void Canvas::DrawText(std::string_view utf8, const Font& font, Color color, double x, double y, double justifiedWidth) {
    if (utf8.empty())
        return;
    cairo_t* context = native_->target.Context();
    SetColor(context, color);
    const PangoText::Layout layout = PangoText::Make(context, font, utf8, true, justifiedWidth);
    cairo_move_to(context, x, y);
    pango_cairo_show_layout(context, layout.get());
    cairo_new_path(context);
}

void Canvas::StrokeText(std::string_view utf8, const Font& font, const Pen& pen, double x, double y,
                        double justifiedWidth) {
    if (utf8.empty())
        return;
    cairo_t* context = native_->target.Context();
    const PangoText::Layout layout = PangoText::Make(context, font, utf8, true, justifiedWidth);
    cairo_new_path(context);
    cairo_move_to(context, x, y);
    pango_cairo_layout_path(context, layout.get());
    SetPen(pen);
    cairo_stroke(context);
}

void Canvas::Translate(double x, double y) { cairo_translate(native_->target.Context(), x, y); }

void Canvas::Scale(double factor) { cairo_scale(native_->target.Context(), factor, factor); }

void Canvas::Save() { cairo_save(native_->target.Context()); }

void Canvas::Restore() { cairo_restore(native_->target.Context()); }

// Rounded to the nearest byte, as GDK reads cairo's pixels back: c = (C × 255 + a / 2) / a, from
// a table of every premultiplied byte C at every coverage a (64 KiB, made once).
void Canvas::ReadColorAndCoverage(uint8_t* rgb, uint8_t* alpha) const {
    static const std::vector<uint8_t> unpremultiplied = [] {
        std::vector<uint8_t> table(size_t{256} * 256, 0);
        for (uint32_t a = 1; a < 256; ++a)
            for (uint32_t c = 0; c <= a; ++c)
                table[a * 256 + c] = uint8_t((c * 255 + a / 2) / a);
        return table;
    }();
    cairo_surface_flush(native_->target.Surface());
    const uint8_t* data = cairo_image_surface_get_data(native_->target.Surface());
    const int stride = cairo_image_surface_get_stride(native_->target.Surface());
    const int32_t width = Width();
    const int32_t height = Height();
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        for (int32_t x = 0; x < width; ++x, rgb += 3) {
            const uint32_t pixel = row[x];
            const uint8_t* toColor = unpremultiplied.data() + size_t(pixel >> 24) * 256;
            rgb[0] = toColor[(pixel >> 16) & 0xFF];
            rgb[1] = toColor[(pixel >> 8) & 0xFF];
            rgb[2] = toColor[pixel & 0xFF];
            *alpha++ = uint8_t(pixel >> 24);
        }
    }
}

}  // namespace ZindleCanvas
