#pragma once

// Images in test memory viewed as the host's buffers, and the effect on a bare host object,
// for rendering tiles of a bubble in process.

#include "OVHostPS/ImageBuffer.h"
#include "OVHostPS/Parameters.h"
#include "Zindle/Geometry/TileCompositor.h"
#include "Zindle/Geometry/tests/SampleValue.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/ZindlePlugin.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZindleTesting {

using OV::Host::PS::ImageBuffer;
using OV::Host::PS::Rect;

class TestPlugin : public ZindlePlugin<OV::Host::PS::Host> {
public:
    bool ShowDialog(OV::Host::PS::Parameters&) override { return false; }
};

// Interleaved samples over rect, every byte set to fill, seen through an ImageBuffer whose
// filter rectangle is area.
class TestImage {
public:
    TestImage(OV::Host::PS::Host& host, const Rect& rect, const Rect& area, int32_t planes, int32_t depth,
              uint8_t fill = 0)
        : rect(rect), planes(planes), depth(depth),
          bytes(size_t(rect.Width()) * rect.Height() * ColumnBytes(), fill), buffer(&host)
    {
        auto& map = buffer.pixelMap;
        map.bounds = rect;
        map.colBytes = ColumnBytes();
        map.rowBytes = rect.Width() * map.colBytes;
        map.planeBytes = depth / 8;
        map.baseAddr = bytes.data();
        buffer.depth = depth;
        buffer.planes = planes;
        buffer.imageBounds = area;
    }

    int32_t ColumnBytes() const { return planes * (depth / 8); }

    // The view of tile, as a filter run hands it to the effect.
    std::unique_ptr<ImageBuffer> View(const Rect& tile) const
    {
        auto view = std::make_unique<ImageBuffer>(buffer.host);
        view->SubView(buffer, tile);
        return view;
    }

    // The samples of tile (this image's and those of source) as the compositing sees them.
    TileCompositor::Target Target(const TestImage& source, const Rect& tile)
    {
        return {{source.SampleAt(tile.left, tile.top), source.buffer.pixelMap.rowBytes, source.ColumnBytes()},
                {SampleAt(tile.left, tile.top), buffer.pixelMap.rowBytes, ColumnBytes()},
                tile.Width(),
                tile.Height(),
                planes,
                depth};
    }

    uint8_t* SampleAt(int32_t x, int32_t y, int32_t k = 0) const { return buffer.SampleAt(y, x, k); }

    double Sample(int32_t x, int32_t y, int32_t k) const { return ReadSample(SampleAt(x, y, k), depth); }

    Rect rect;
    int32_t planes;
    int32_t depth;
    std::vector<uint8_t> bytes;
    ImageBuffer buffer;
};

}  // namespace ZindleTesting
