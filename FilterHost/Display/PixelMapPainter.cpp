#include "FilterHost/Display/PixelMapPainter.h"

#include "FilterHost/Display/RowPainter.h"

#include <cairo.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

namespace FilterHost {

namespace {

// Bands of rows for the threads: one per kPixelsPerBand pixels, at most kMaxBands and the
// processor's threads.
int32_t BandCount(const DisplayRequest& request) {
    const int64_t byArea = int64_t(request.Width()) * request.Height() / PixelMapPainter::kPixelsPerBand;
    const int64_t threads = std::max(1u, std::thread::hardware_concurrency());
    return int32_t(std::clamp<int64_t>(std::min<int64_t>(byArea, threads), 1, PixelMapPainter::kMaxBands));
}

void CheckStatus(cairo_status_t status, const char* doing) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo cannot ") + doing + ": " + cairo_status_to_string(status));
}

}  // namespace

void PixelMapPainter::SurfaceDeleter::operator()(_cairo_surface* surface) const { cairo_surface_destroy(surface); }

PixelMapPainter::PixelMapPainter() = default;
PixelMapPainter::~PixelMapPainter() = default;

void PixelMapPainter::Paint(const DisplayRequest& request) {
    if (request.Empty())
        return;
    const int32_t width = request.Width(), height = request.Height();
    cairo_surface_t* surface = Surface(width, height);
    // Whatever an earlier drawing still holds of the surface is let go before its pixels change.
    cairo_surface_flush(surface);
    FillRows(request, pixels_.data(), size_t(cairo_image_surface_get_stride(surface)) / sizeof(uint32_t));
    cairo_surface_mark_dirty(surface);

    cairo_t* cr = static_cast<cairo_t*>(request.Context());
    const FilterRect32& clip = request.Clip();
    const double f = request.Ratio();
    cairo_save(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    cairo_translate(cr, request.DestX(), request.DestY());
    cairo_scale(cr, 1 / f, 1 / f);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    CheckStatus(cairo_status(cr), "draw the pixel map");
}

// The image surface of the pixels, made anew only when the size changes.
cairo_surface_t* PixelMapPainter::Surface(int32_t width, int32_t height) {
    if (surface_ && cairo_image_surface_get_width(surface_.get()) == width &&
        cairo_image_surface_get_height(surface_.get()) == height)
        return surface_.get();
    surface_.reset();
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    pixels_.resize(size_t(stride) / sizeof(uint32_t) * size_t(height));
    surface_.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                       CAIRO_FORMAT_RGB24, width, height, stride));
    const cairo_status_t status = cairo_surface_status(surface_.get());
    if (status != CAIRO_STATUS_SUCCESS)
        surface_.reset();
    CheckStatus(status, "make an image surface");
    return surface_.get();
}

// Band b of the rows on thread b; a thread that cannot be started leaves its band to this one.
void PixelMapPainter::FillRows(const DisplayRequest& request, uint32_t* pixels, size_t rowWords) const {
    const int32_t bands = BandCount(request), height = request.Height();
    std::vector<RowPainter> painters(size_t(bands), RowPainter{request});
    const auto fillBand = [&](int32_t band) noexcept {
        RowPainter& painter = painters[size_t(band)];
        for (int32_t y = height * band / bands, end = height * (band + 1) / bands; y < end; ++y)
            painter.Fill(y, pixels + rowWords * size_t(y));
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(bands));
    std::vector<int32_t> leftOver;
    leftOver.reserve(size_t(bands));
    for (int32_t band = 1; band < bands; ++band) {
        try {
            threads.emplace_back(fillBand, band);
        } catch (const std::exception&) {
            leftOver.push_back(band);
        }
    }
    fillBand(0);
    for (const int32_t band : leftOver)
        fillBand(band);
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace FilterHost
