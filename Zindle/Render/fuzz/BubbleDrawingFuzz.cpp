// Draws a bubble from arbitrary settings (every number as the bytes give it: negative, huge,
// infinite or NaN, shapes and font codes out of range, any bytes as text and face name) into a
// small tile of a filter rectangle of arbitrary size and place, at every layout the compositing
// writes. Nothing may crash, hang or trip a sanitizer, and nothing is written beyond the tile.
#include "Zindle/Render/BubbleRenderer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using namespace Zindle;

constexpr int32_t kTileWidth = 40;
constexpr int32_t kTileHeight = 30;
constexpr int32_t kMostPlanes = 4;
constexpr int32_t kMostSampleBytes = 4;

// A number mostly in the range a user sets, else any double or a special value.
double Number(FuzzedDataProvider& input, double low, double high) {
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return input.ConsumeFloatingPoint<double>();
    case 1:
        return input.PickValueInArray(
            {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), -0.0, -1.0, std::numeric_limits<double>::max(), 1e-300});
    default:
        return input.ConsumeFloatingPointInRange<double>(low, high);
    }
}

OV::Host::Param::Color ColorFrom(FuzzedDataProvider& input) {
    return {Number(input, 0.0, 1.0), Number(input, 0.0, 1.0), Number(input, 0.0, 1.0)};
}

BubbleSettings SettingsFrom(FuzzedDataProvider& input) {
    BubbleSettings s;
    s.shape = input.ConsumeIntegralInRange<int32_t>(-1, 2);
    s.width = Number(input, 0.0, 400.0);
    s.height = Number(input, 0.0, 400.0);
    s.indicatorWidth = Number(input, 0.0, 250.0);
    s.edgeThickness = Number(input, 0.0, 20.0);
    s.indicatorThickness = Number(input, 0.0, 20.0);
    s.fillColor = ColorFrom(input);
    s.edgeColor = ColorFrom(input);
    s.textColor = ColorFrom(input);
    s.xPosition = Number(input, 0.0, 100.0);
    s.yPosition = Number(input, 0.0, 100.0);
    s.xIndicator = Number(input, 0.0, 100.0);
    s.yIndicator = Number(input, 0.0, 100.0);
    s.boundingBox = input.ConsumeBool();
    s.fontSize = Number(input, 0.0, 60.0);
    s.fontFamily = input.ConsumeIntegralInRange<int32_t>(-1, 8);
    s.fontStyle = input.ConsumeIntegralInRange<int32_t>(-1, 3);
    s.fontWeight = input.ConsumeIntegralInRange<int32_t>(-1, 3);
    s.fontUnderline = input.ConsumeBool();
    s.fontFacename = input.ConsumeBool() ? "Liberation Sans" : input.ConsumeRandomLengthString(64);
    s.text = input.ConsumeRemainingBytesAsString();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int32_t planes = input.ConsumeIntegralInRange<int32_t>(1, kMostPlanes);
    const int32_t depth = input.PickValueInArray({8, 16, 32});
    const BubbleGeometry::Area area{
        input.ConsumeIntegralInRange<int64_t>(0, 100000), input.ConsumeIntegralInRange<int64_t>(0, 100000),
        input.ConsumeIntegralInRange<int32_t>(-50000, 50000), input.ConsumeIntegralInRange<int32_t>(-50000, 50000)};
    // A tile somewhere in or near the filter rectangle.
    const int32_t left = int32_t(area.left + input.ConsumeIntegralInRange<int64_t>(-100, area.width));
    const int32_t top = int32_t(area.top + input.ConsumeIntegralInRange<int64_t>(-100, area.height));
    const OV::Host::PS::Rect rect(top, left, top + kTileHeight, left + kTileWidth);
    const float scale = input.PickValueInArray({1.0f, 0.5f, 0.125f, 2.0f});
    const BubbleSettings settings = SettingsFrom(input);

    const ptrdiff_t columnBytes = planes * (depth / 8);
    const ptrdiff_t rowBytes = kTileWidth * columnBytes;
    std::vector<uint8_t> source(size_t(kTileHeight * rowBytes), 0x3C);
    std::vector<uint8_t> destination(size_t(kTileHeight * kTileWidth * kMostPlanes * kMostSampleBytes), 0);
    const TileCompositor::Target target{{source.data(), rowBytes, columnBytes},
                                        {destination.data(), rowBytes, columnBytes},
                                        kTileWidth,
                                        kTileHeight,
                                        planes,
                                        depth};
    BubbleRenderer renderer;
    renderer.RenderArea(settings, target, rect, area, scale);
    // Beyond the tile's samples nothing is written.
    for (size_t i = size_t(kTileHeight * rowBytes); i < destination.size(); ++i)
        if (destination[i] != 0)
            std::abort();
    return 0;
}
