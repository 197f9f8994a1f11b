// The display callback's work on the live-preview path: a 1600 x 1000 8-bit pixel map of each
// mode drawn into a window-sized cairo image surface, side by side with a plain cairo paint of
// an image of the same size (the floor of any drawing).
#include "FilterHost/Display/DisplayRequest.h"
#include "FilterHost/Display/PixelMapPainter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <vector>

namespace FilterHost {
namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1000;

// A window stand-in of the map's size.
struct Window {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    FilterDisplayContext context{cr, {0, 0, kHeight, kWidth}};
    ~Window() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// A photo's smoothness: each plane a diagonal gradient of its own, with a little noise.
std::vector<uint8_t> Samples(int32_t planes) {
    std::vector<uint8_t> samples(size_t(kWidth) * kHeight * size_t(planes));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            for (int32_t p = 0; p < planes; ++p)
                samples[size_t((y * kWidth + x) * planes + p)] =
                    uint8_t((x * (p + 1) / 8 + y * (3 - p) / 5 + ((x * 7 + y * 13) & 3)) & 0xFF);
    return samples;
}

// Interleaved planes (as the preview's buffers hold them), the last one the transparency when
// transparent: a layer whose left quarter is empty, with a soft edge of 64 pixels; when
// selected, a selection of the left half.
void DrawMap(benchmark::State& state, int32_t mode, int32_t colours, bool transparent, bool selected) {
    const int32_t planes = colours + (transparent ? 1 : 0);
    std::vector<uint8_t> pixels = Samples(planes);
    std::vector<uint8_t> selection(size_t(kWidth) * kHeight, 0);
    for (int32_t y = 0; y < kHeight; ++y) {
        std::fill_n(selection.begin() + y * kWidth, kWidth / 2, uint8_t(255));
        if (!transparent)
            continue;
        for (int32_t x = 0; x < kWidth; ++x)
            pixels[size_t((y * kWidth + x) * planes + colours)] = uint8_t(std::clamp((x - kWidth / 4) * 4, 0, 255));
    }
    FilterPixelMap map{};
    map.version = FILTER_PIXEL_MAP_VERSION;
    map.bounds = {0, 0, kHeight, kWidth};
    map.imageMode = mode;
    map.rowBytes = kWidth * planes;
    map.colBytes = planes;
    map.planeBytes = 1;
    map.baseAddr = pixels.data();
    FilterPixelMask alpha{nullptr, pixels.data() + colours, map.rowBytes, planes, 0};
    FilterPixelMask chosen{transparent ? &alpha : nullptr, selection.data(), kWidth, 1, 0};
    map.masks = selected ? &chosen : transparent ? &alpha : nullptr;
    Window window;
    PixelMapPainter painter;
    for (auto _ : state) {
        painter.Paint(DisplayRequest(&map, &map.bounds, 0, 0, &window.context, 1));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void PlainPaint(benchmark::State& state) {
    std::vector<uint8_t> pixels = Samples(4);
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
    Window window;
    for (auto _ : state) {
        cairo_set_source_surface(window.cr, image, 0, 0);
        cairo_paint(window.cr);
        cairo_surface_flush(window.surface);
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(image);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(PlainPaint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, Rgb, FILTER_MODE_RGB, 3, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, RgbTransparentSelected, FILTER_MODE_RGB, 3, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, Gray, FILTER_MODE_GRAY, 1, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, Cmyk, FILTER_MODE_CMYK, 4, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, Lab, FILTER_MODE_LAB, 3, false, false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace FilterHost

BENCHMARK_MAIN();
