#pragma once

#include "FilterHost/Display/DisplayRequest.h"

#include <cstdint>
#include <memory>
#include <vector>

struct _cairo;
struct _cairo_surface;

namespace FilterHost {

class RowPainter;
class StripQueue;

// Draws a checked display request into its cairo context, nothing outside the context's
// drawing rectangle: its rows painted for the screen (RowPainter) into an image surface kept
// from call to call, and that surface drawn with the nearest pixel. The rows go in strips
// small enough to stay in the processor's cache: on a large area a few threads fill strips
// while this one draws each as soon as it is filled (and fills strips itself while it waits).
// A map of ratio f draws f × f of its pixels into one logical unit, that is one pixel per
// device pixel on a display of scale factor f.
class PixelMapPainter {
public:
    static constexpr int kMaxThreads = 4;
    static constexpr int64_t kPixelsPerThread = int64_t{160} * 1024;
    static constexpr int64_t kPixelsPerStrip = int64_t{64} * 1024;

    PixelMapPainter();
    ~PixelMapPainter();
    PixelMapPainter(const PixelMapPainter&) = delete;
    PixelMapPainter& operator=(const PixelMapPainter&) = delete;

    // Throws std::runtime_error when cairo fails.
    void Paint(const DisplayRequest& request);

private:
    struct SurfaceDeleter {
        void operator()(_cairo_surface* surface) const;
    };

    _cairo_surface* Surface(int32_t width, int32_t height);
    void FillAndDraw(const DisplayRequest& request, _cairo* cr);
    void DrawInOrder(RowPainter& painter, StripQueue& queue, _cairo* cr) noexcept;
    void FillStrips(RowPainter& painter, StripQueue& queue) noexcept;
    void FillStrip(RowPainter& painter, StripQueue& queue, int32_t strip) noexcept;
    void DrawStrip(_cairo* cr, int32_t strip) const noexcept;

    std::vector<uint32_t> pixels_;
    std::unique_ptr<_cairo_surface, SurfaceDeleter> surface_;
    size_t rowWords_ = 0;
    int32_t width_ = 0, height_ = 0, stripRows_ = 0;
};

}  // namespace FilterHost
