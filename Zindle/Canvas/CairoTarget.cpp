#include "Zindle/Canvas/CairoTarget.h"

#include <new>

namespace ZindleCanvas {

CairoTarget::CairoTarget(cairo_surface_t* surface) : surface_(surface), context_(cairo_create(surface)) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || cairo_status(context_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
        throw std::bad_alloc();
    }
}

CairoTarget::CairoTarget() : CairoTarget(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)) {}

CairoTarget::~CairoTarget() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

}  // namespace ZindleCanvas
