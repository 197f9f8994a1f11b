#include "FilterHost/Display/PixelMapPainter.h"

#include "FilterHost/Display/ScreenColors.h"

#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace FilterHost {

namespace {

int64_t FloorDiv(int64_t value, int64_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Each channel of pixel blended with the same channel of other: coverage of 255 keeps pixel.
uint32_t Blend(uint32_t pixel, uint32_t other, uint32_t coverage) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (pixel >> shift) & 0xFF, b = (other >> shift) & 0xFF;
        out |= ((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
    }
    return out;
}

uint32_t Coverage(const std::vector<DisplayRequest::Mask>& masks, int32_t x, int32_t y) {
    uint32_t coverage = 255;
    for (const DisplayRequest::Mask& mask : masks)
        coverage =
            (coverage * mask.first[size_t(y) * size_t(mask.rowBytes) + size_t(x) * size_t(mask.colBytes)] + 127) / 255;
    return coverage;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

}  // namespace

void PixelMapPainter::Paint(const DisplayRequest& request) {
    if (request.Empty())
        return;
    const int32_t width = request.Width(), height = request.Height();
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    const size_t rowWords = size_t(stride) / sizeof(uint32_t);
    pixels_.resize(rowWords * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        FillRow(request, y, pixels_.data() + rowWords * size_t(y));

    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels_.data()), CAIRO_FORMAT_RGB24, width, height, stride));
    cairo_t* cr = static_cast<cairo_t*>(request.Context());
    const FilterRect32& clip = request.Clip();
    const double f = request.Ratio();
    cairo_save(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    cairo_translate(cr, request.DestX(), request.DestY());
    cairo_scale(cr, 1 / f, 1 / f);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo cannot draw the pixel map: ") + cairo_status_to_string(status));
}

void PixelMapPainter::FillRow(const DisplayRequest& request, int32_t y, uint32_t* row) {
    ScreenColors::ConvertRow(request.Mode(), request.First() + size_t(y) * size_t(request.RowBytes()),
                             request.ColBytes(), request.PlaneBytes(), request.Width(), row);
    if (!request.Transparency().empty())
        OverChecker(request, y, row);
    if (!request.Selection().empty())
        DarkenOutside(request, y, row);
}

void PixelMapPainter::OverChecker(const DisplayRequest& request, int32_t y, uint32_t* row) {
    const int64_t side = int64_t(kCheckerSide) * request.Ratio();
    const int64_t rowParity = FloorDiv(request.DeviceY() + y, side);
    constexpr uint32_t light = uint32_t(kCheckerLight) * 0x010101u, dark = uint32_t(kCheckerDark) * 0x010101u;
    for (int32_t x = 0; x < request.Width(); ++x) {
        const uint32_t coverage = Coverage(request.Transparency(), x, y);
        if (coverage == 255)
            continue;
        const bool isLight = ((FloorDiv(request.DeviceX() + x, side) + rowParity) & 1) == 0;
        row[x] = Blend(row[x], isLight ? light : dark, coverage);
    }
}

void PixelMapPainter::DarkenOutside(const DisplayRequest& request, int32_t y, uint32_t* row) {
    for (int32_t x = 0; x < request.Width(); ++x) {
        const uint32_t selected = Coverage(request.Selection(), x, y);
        if (selected == 255)
            continue;
        // Half of the pixel where nothing is selected: the pixel blended with black at 50 %.
        row[x] = Blend(row[x], 0, (255 + selected + 1) / 2);
    }
}

}  // namespace FilterHost
