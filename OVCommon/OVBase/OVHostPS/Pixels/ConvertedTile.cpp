/*
 * Converts a whole output buffer into interleaved rows of another mode and depth and keeps them
 * for the caller to copy out. All the work happens in the constructor; afterwards Row only indexes
 * into the finished samples.
 */
#include "OVHostPS/Pixels/ConvertedTile.h"

#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/Pixels/SampleConverter.h"

namespace OV::Host::PS {

namespace {

// What ConvertRow makes of the buffer's planes: a change of colour space replaces the colour
// channels, a change of depth alone keeps them.
int32_t ConvertedChannels(const ImageBuffer& out, int32_t mode) {
    return ImageModes::ColorSpace(out.ImageMode()) == ImageModes::ColorSpace(mode) ? out.planes
                                                                                   : out.PlanesInMode(mode);
}

}  // namespace

// Each member is computed from those before it, so their declaration order matters. A tile of 100
// by 50 pixels with 4 channels at 16 bits gives 800 bytes per row and 40000 in total.
ConvertedTile::ConvertedTile(const ImageBuffer& out, int32_t mode, int32_t depth, SampleConverter& converter)
    : top_(out.GetRect().top),
      channels_(ConvertedChannels(out, mode)),
      rowBytes_(size_t(out.Width()) * size_t(channels_) * size_t(depth / 8)),
      samples_(rowBytes_ * size_t(out.Height())) {
    const Rect rect = out.GetRect();
    std::vector<uint8_t> gathered(out.IsPlanar() ? size_t(rect.Width()) * size_t(out.planes) * size_t(out.depth / 8)
                                                 : 0);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* row = out.SampleAt(y, rect.left, 0);
        // ConvertRow takes interleaved pixels, so planar rows are first gathered into a scratch
        // row.
        if (out.IsPlanar()) {
            out.GatherRow(row, gathered.data());
            row = gathered.data();
        }
        converter.ConvertRow(row, out.ImageMode(), out.depth, Row(y), mode, depth, rect.Width(), out.planes);
    }
}

}  // namespace OV::Host::PS
