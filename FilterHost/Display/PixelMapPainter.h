#pragma once

#include "FilterHost/Display/DisplayRequest.h"

#include <cstdint>
#include <memory>
#include <vector>

struct _cairo_surface;

namespace FilterHost {

// Draws a checked display request into its cairo context, nothing outside the context's
// drawing rectangle: its rows painted for the screen (RowPainter) into an image surface kept
// from call to call, split over a few threads when the area is large, then that surface drawn
// with the nearest pixel. A map of ratio f draws f × f of its pixels into one logical unit,
// that is one pixel per device pixel on a display of scale factor f.
class PixelMapPainter {
public:
    static constexpr int kMaxBands = 4;
    static constexpr int64_t kPixelsPerBand = 160 * 1024;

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
    void FillRows(const DisplayRequest& request, uint32_t* pixels, size_t rowWords) const;

    std::vector<uint32_t> pixels_;
    std::unique_ptr<_cairo_surface, SurfaceDeleter> surface_;
};

}  // namespace FilterHost
