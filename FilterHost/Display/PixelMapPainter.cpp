#include "FilterHost/Display/PixelMapPainter.h"

#include "FilterHost/Base/ParallelWork.h"
#include "FilterHost/Display/RowPainter.h"
#include "FilterHost/Display/StripQueue.h"

#include <cairo.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace FilterHost {

namespace {

// Threads, this one among them: one per kPixelsPerThread pixels, kMaxThreads at most (and
// ParallelWork starts no more than the processor's threads).
size_t ThreadCount(const DisplayRequest& request) {
    const int64_t byArea = int64_t(request.Width()) * request.Height() / PixelMapPainter::kPixelsPerThread;
    return size_t(std::clamp<int64_t>(byArea, 1, PixelMapPainter::kMaxThreads));
}

void CheckStatus(cairo_status_t status, const char* doing) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo cannot ") + doing + ": " + cairo_status_to_string(status));
}

}  // namespace

void PixelMapPainter::SurfaceDeleter::operator()(_cairo_surface* surface) const { cairo_surface_destroy(surface); }

PixelMapPainter::PixelMapPainter() = default;
// surface_ is declared after pixels_ and so destroyed first, while the buffer it points into still
// exists.
PixelMapPainter::~PixelMapPainter() = default;

void PixelMapPainter::Paint(const DisplayRequest& request) {
    if (request.Empty())
        return;
    cairo_surface_t* surface = Surface(request.Width(), request.Height());
    // Whatever an earlier drawing still holds of the surface is let go before its pixels change.
    cairo_surface_flush(surface);
    // Needs the width_ and height_ that Surface has just set. A width of 800 gives strips of 81
    // rows, so 600 rows make 8 strips, the last of 33 rows.
    stripRows_ = int32_t(std::clamp<int64_t>(kPixelsPerStrip / width_, 1, height_));

    cairo_t* cr = static_cast<cairo_t*>(request.Context());
    const FilterRect32& clip = request.Clip();
    const double f = request.Ratio();
    cairo_save(cr);
    // The clip is set before the translation and scaling, since its rectangle is in the context's
    // own units. From the scaling on, one unit is one map pixel: at ratio 2, 200 pixels span 100
    // logical units.
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    cairo_translate(cr, request.DestX(), request.DestY());
    cairo_scale(cr, 1 / f, 1 / f);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter belongs to the pattern that the line above creates, so it has to be set after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    FillAndDraw(request, cr);
    cairo_restore(cr);
    // An error stays in a cairo context, so this one check covers the calls since cairo_save,
    // those in DrawStrip included.
    CheckStatus(cairo_status(cr), "draw the pixel map");
}

// The image surface of the pixels, made anew only when the size changes.
cairo_surface_t* PixelMapPainter::Surface(int32_t width, int32_t height) {
    if (surface_ && width_ == width && height_ == height)
        return surface_.get();
    // The surface points into pixels_, so it goes before resize can move the buffer. The size
    // stays 0 until everything has succeeded.
    surface_.reset();
    width_ = height_ = 0;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    rowWords_ = size_t(stride) / sizeof(uint32_t);
    pixels_.resize(rowWords_ * size_t(height));
    surface_.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                       CAIRO_FORMAT_RGB24, width, height, stride));
    // cairo reports failure through a surface in an error state, not a null pointer; it is dropped
    // so that no later call reuses it.
    const cairo_status_t status = cairo_surface_status(surface_.get());
    if (status != CAIRO_STATUS_SUCCESS)
        surface_.reset();
    CheckStatus(status, "make an image surface");
    width_ = width;
    height_ = height;
    return surface_.get();
}

// Strips drawn in order as they are filled, by this thread (piece 0 of the work, which stays on
// the caller), which fills strips itself while it waits; the other pieces fill strips. A piece
// whose thread cannot be started finds every strip taken. Nothing here throws once a piece runs.
void PixelMapPainter::FillAndDraw(const DisplayRequest& request, cairo_t* cr) {
    const size_t threads = ThreadCount(request);
    StripQueue queue((height_ + stripRows_ - 1) / stripRows_);
    std::vector<RowPainter> painters(threads, RowPainter{request});
    ParallelWork::ForEach(threads, [&](size_t piece) {
        if (piece == 0)
            DrawInOrder(painters[0], queue, cr);
        else
            FillStrips(painters[piece], queue);
    });
}

void PixelMapPainter::DrawInOrder(RowPainter& painter, StripQueue& queue, cairo_t* cr) noexcept {
    for (int32_t strip = 0; strip < queue.Strips(); ++strip) {
        while (!queue.Filled(strip)) {
            const int32_t other = queue.Take();
            if (other < 0)
                queue.WaitFor(strip);
            else
                FillStrip(painter, queue, other);
        }
        DrawStrip(cr, strip);
    }
}

void PixelMapPainter::FillStrips(RowPainter& painter, StripQueue& queue) noexcept {
    for (int32_t strip; (strip = queue.Take()) >= 0;)
        FillStrip(painter, queue, strip);
}

void PixelMapPainter::FillStrip(RowPainter& painter, StripQueue& queue, int32_t strip) noexcept {
    uint32_t* pixels = pixels_.data();
    for (int32_t y = strip * stripRows_, end = std::min(y + stripRows_, height_); y < end; ++y)
        painter.Fill(y, pixels + rowWords_ * size_t(y));
    // Marked only after the last row is written, as the drawing thread may then read the strip at
    // once.
    queue.MarkFilled(strip);
}

void PixelMapPainter::DrawStrip(cairo_t* cr, int32_t strip) const noexcept {
    const int32_t top = strip * stripRows_, rows = std::min(stripRows_, height_ - top);
    // The pixels were written behind cairo's back, so it must be told which rows changed before it
    // draws them.
    cairo_surface_mark_dirty_rectangle(surface_.get(), 0, top, width_, rows);
    cairo_rectangle(cr, 0, top, width_, rows);
    cairo_fill(cr);
}

}  // namespace FilterHost
