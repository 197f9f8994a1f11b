#pragma once

#include <cairo.h>

namespace ZindleCanvas {

// An image surface and a cairo context drawing into it, owned together. Throws std::bad_alloc
// when either cannot be had.
class CairoTarget {
public:
    // Takes surface over, whatever happens.
    explicit CairoTarget(cairo_surface_t* surface);
    // A pixel of its own, for what needs a context but draws nothing to keep.
    CairoTarget();
    ~CairoTarget();
    CairoTarget(const CairoTarget&) = delete;
    CairoTarget& operator=(const CairoTarget&) = delete;

    cairo_surface_t* Surface() const { return surface_; }
    cairo_t* Context() const { return context_; }

private:
    cairo_surface_t* surface_;
    cairo_t* context_;
};

}  // namespace ZindleCanvas
