#pragma once

#include "FilterAPI/FilterTypes.h"

namespace OV::Host::Param {

// What a drawing preview hands to the host's display callback: the panel's native graphics
// context (a cairo_t* under GTK) and the drawing rectangle in logical units.
struct PlatformContext {
    void* nativeContext = nullptr;
    FilterRect32 logicalRect{0, 0, 0, 0};
};

}  // namespace OV::Host::Param
