#include "FilterHost/Display/PixelMapPainter.h"

#include "FilterHost/Display/ScreenColors.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace FilterHost {

namespace {

int64_t FloorDiv(int64_t value, int64_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The three channels of pixel blended with those of other, pixel weighing coverage / 255,
// rounded: two channels at a time in 16-bit lanes, x / 255 as (x + 128 + ((x + 128) >> 8)) >> 8.
[[gnu::always_inline]] inline uint32_t Blend(uint32_t pixel, uint32_t other, uint32_t coverage) {
    const uint32_t rest = 255 - coverage;
    uint32_t rb = (pixel & 0xFF00FF) * coverage + (other & 0xFF00FF) * rest + 0x800080;
    uint32_t g = (pixel & 0x00FF00) * coverage + (other & 0x00FF00) * rest + 0x008000;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return rb | g;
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
    if (!request.Transparency().empty()) {
        RowCoverage(request.Transparency(), y, request.Width());
        OverChecker(request, y, row);
    }
    if (!request.Selection().empty()) {
        RowCoverage(request.Selection(), y, request.Width());
        DarkenOutside(request.Width(), row);
    }
}

// The product of the masks' samples along row y, in coverage_.
void PixelMapPainter::RowCoverage(const std::vector<DisplayRequest::Mask>& masks, int32_t y, int32_t width) {
    coverage_.resize(size_t(width));
    const auto rowOf = [y](const DisplayRequest::Mask& mask) { return mask.first + size_t(y) * size_t(mask.rowBytes); };
    const uint8_t* first = rowOf(masks.front());
    const size_t step = size_t(masks.front().colBytes);
    if (step == 1)
        std::memcpy(coverage_.data(), first, size_t(width));
    else
        for (size_t x = 0; x < size_t(width); ++x)
            coverage_[x] = first[x * step];
    for (size_t m = 1; m < masks.size(); ++m) {
        const uint8_t* samples = rowOf(masks[m]);
        const size_t col = size_t(masks[m].colBytes);
        for (size_t x = 0; x < size_t(width); ++x)
            coverage_[x] = uint8_t((coverage_[x] * samples[x * col] + 127) / 255);
    }
}

// The first pixel from from on (before end) that a mask covers less than fully, else end:
// eight coverages at a time over the long runs of full ones.
int32_t PixelMapPainter::NextPartial(int32_t from, int32_t end) const {
    constexpr uint64_t kFull = ~uint64_t(0);
    int32_t x = from;
    for (uint64_t eight; x + 8 <= end; x += 8) {
        std::memcpy(&eight, coverage_.data() + x, sizeof eight);
        if (eight != kFull)
            break;
    }
    while (x < end && coverage_[size_t(x)] == 255)
        ++x;
    return x;
}

// The first fully covered pixel from from on (before end), else end.
int32_t PixelMapPainter::NextFull(int32_t from, int32_t end) const {
    const auto* found = std::find(coverage_.data() + from, coverage_.data() + end, uint8_t(255));
    return int32_t(found - coverage_.data());
}

void PixelMapPainter::OverChecker(const DisplayRequest& request, int32_t y, uint32_t* row) const {
    const int64_t side = int64_t(kCheckerSide) * request.Ratio();
    constexpr uint32_t light = uint32_t(kCheckerLight) * 0x010101u, dark = uint32_t(kCheckerDark) * 0x010101u;
    // Square by square along the row, from the one of its first pixel.
    const int64_t column = FloorDiv(request.DeviceX(), side);
    bool isLight = ((column + FloorDiv(request.DeviceY() + y, side)) & 1) == 0;
    const int32_t width = request.Width();
    int64_t end = (column + 1) * side - request.DeviceX();
    for (int32_t x = 0; x < width; isLight = !isLight, end += side) {
        const uint32_t grey = isLight ? light : dark;
        const int32_t squareEnd = int32_t(std::min<int64_t>(end, width));
        while ((x = NextPartial(x, squareEnd)) < squareEnd)
            for (const int32_t partEnd = NextFull(x, squareEnd); x < partEnd; ++x)
                row[x] = Blend(row[x], grey, coverage_[size_t(x)]);
    }
}

// Half of the pixel where nothing is selected: the pixel blended with black at 50 %.
void PixelMapPainter::DarkenOutside(int32_t width, uint32_t* row) const {
    for (int32_t x = 0; (x = NextPartial(x, width)) < width;)
        for (const int32_t partEnd = NextFull(x, width); x < partEnd; ++x)
            row[x] = Blend(row[x], 0, (256 + uint32_t(coverage_[size_t(x)])) / 2);
}

}  // namespace FilterHost
