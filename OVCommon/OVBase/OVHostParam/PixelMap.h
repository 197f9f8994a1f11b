#pragma once

#include "FilterAPI/FilterServices.h"
#include "OVHostPS/Rect.h"

#include <array>

namespace OV::Host::PS {
class ImageBuffer;
}

namespace OV::Host::Param {

// The host's description of an area of an image buffer for its display callback, with the
// selection mask (when mask holds pixels) and the buffer's transparency plane chained as masks.
class PixelMap {
public:
    PixelMap(const PS::Rect& area, const PS::ImageBuffer& image, const PS::ImageBuffer& mask);
    PixelMap(const PixelMap&) = delete;
    PixelMap& operator=(const PixelMap&) = delete;

    const FilterPixelMap& Map() const { return map_; }

private:
    void Chain(FilterPixelMask& next);

    FilterPixelMap map_{};
    std::array<FilterPixelMask, 2> masks_{};
};

}  // namespace OV::Host::Param
