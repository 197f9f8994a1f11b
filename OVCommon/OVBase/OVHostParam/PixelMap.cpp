/*
 * Fills the host's pixel-map structure with addresses inside an image buffer and chains up to two
 * masks to it, copying no pixels. The map points into this object and both buffers, so they must
 * outlive the display call.
 */
#include "OVHostParam/PixelMap.h"

#include "OVHostPS/Host.h"
#include "OVHostPS/Pixels/ImageBuffer.h"

namespace OV::Host::Param {

PixelMap::PixelMap(const PS::Rect& area, const PS::ImageBuffer& image, const PS::ImageBuffer& mask) {
    const FilterPixelMap& pixels = image.pixelMap;
    map_.version = FILTER_PIXEL_MAP_VERSION;
    map_.bounds = area;
    map_.imageMode = pixels.imageMode;
    map_.rowBytes = pixels.rowBytes;
    map_.colBytes = pixels.colBytes;
    map_.planeBytes = pixels.planeBytes;
    map_.baseAddr = image.Data() != nullptr ? image.SampleAt(area.top, area.left, 0) : nullptr;
    if (mask.Data() != nullptr) {
        masks_[0] = {nullptr, mask.SampleAt(area.top, area.left, 0), mask.pixelMap.rowBytes, 1, 0};
        Chain(masks_[0]);
    }
    if (image.hasTransparency && map_.baseAddr != nullptr) {
        // Transparency starts after the colour planes: with 3 colour channels and planeBytes 1
        // that is 3 bytes past the first colour sample.
        auto* alpha = static_cast<uint8_t*>(map_.baseAddr) +
                      int64_t(map_.planeBytes) * PS::Host::ColorChannels(map_.imageMode, 0);
        masks_[1] = {nullptr, alpha, map_.rowBytes, map_.colBytes, 0};
        Chain(masks_[1]);
    }
}

void PixelMap::Chain(FilterPixelMask& next) {
    if (map_.masks == nullptr)
        map_.masks = &next;
    else
        map_.masks->next = &next;
}

}  // namespace OV::Host::Param
