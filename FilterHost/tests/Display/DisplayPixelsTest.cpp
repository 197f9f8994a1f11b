#include "FilterHost/Display/DisplayRequest.h"
#include "FilterHost/Display/DisplayScale.h"
#include "FilterHost/Display/DisplayService.h"
#include "FilterHost/Display/PixelMapPainter.h"
#include "FilterHost/Display/ScreenColors.h"
#include "FilterHost/Documents/ColorConversion.h"
#include "FilterHost/Testing/HostFixture.h"

#include <cairo.h>
#include <gmock/gmock.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace FilterHost {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kUntouched = 0x123456;

// A window stand-in: an RGB image surface of width × height logical units at scale ratio,
// filled with kUntouched.
class Surface {
public:
    Surface(int width, int height, int ratio = 1)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * ratio, height * ratio)),
          cr_(cairo_create(surface_)),
          context_{cr_, {0, 0, height, width}} {
        cairo_surface_set_device_scale(surface_, ratio, ratio);
        cairo_set_source_rgb(cr_, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
        cairo_paint(cr_);
    }
    ~Surface() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    FilterDisplayContext* Context() { return &context_; }
    // Device pixel (x, y) as 0xRRGGBB.
    uint32_t Pixel(int x, int y) {
        cairo_surface_flush(surface_);
        const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    FilterDisplayContext context_;
};

// 8-bit pixels of a mode in one of two layouts, with an optional transparency plane, and
// optionally bytes of padding after each pixel (interleaved) and each row.
struct Pixels {
    int32_t width, height, planes;
    bool planar = false;
    int32_t colPadding = 0, rowPadding = 0;
    std::vector<uint8_t> samples = std::vector<uint8_t>(size_t(planar ? PlaneBytes() * planes : RowBytes() * height));

    int32_t ColBytes() const { return planar ? 1 : planes + colPadding; }
    int32_t RowBytes() const { return width * ColBytes() + rowPadding; }
    int32_t PlaneBytes() const { return planar ? RowBytes() * height : 1; }
    uint8_t& At(int32_t x, int32_t y, int32_t p) {
        return samples[size_t(y * RowBytes() + x * ColBytes() + p * PlaneBytes())];
    }
    void Fill(std::initializer_list<uint8_t> values) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                int32_t p = 0;
                for (uint8_t v : values)
                    At(x, y, p++) = v;
            }
    }
    // The map of these pixels with bounds at (top, left).
    FilterPixelMap Map(int32_t mode, int32_t top = 0, int32_t left = 0) {
        FilterPixelMap map{};
        map.version = FILTER_PIXEL_MAP_VERSION;
        map.bounds = {top, left, top + height, left + width};
        map.imageMode = mode;
        map.rowBytes = RowBytes();
        map.colBytes = ColBytes();
        map.planeBytes = PlaneBytes();
        map.baseAddr = samples.data();
        return map;
    }
    // The mask of the plane after colours, as the plug-in chains it.
    FilterPixelMask Alpha(int32_t colours) {
        return {nullptr, samples.data() + colours * PlaneBytes(), RowBytes(), ColBytes(), 0};
    }
};

void Show(const FilterPixelMap& map, const FilterRect32& srcRect, int32_t row, int32_t col, Surface& surface,
          int32_t ratio = 1) {
    PixelMapPainter painter;
    painter.Paint(DisplayRequest(&map, &srcRect, row, col, surface.Context(), ratio));
}

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

TEST(DisplayPixels, EachModeShowsInTheScreensRgb) {
    struct Case {
        int32_t mode;
        std::initializer_list<uint8_t> samples;
        uint32_t shown;
    };
    const Case cases[] = {
        {FILTER_MODE_GRAY, {77}, Rgb(77, 77, 77)},
        {FILTER_MODE_RGB, {10, 20, 30}, Rgb(10, 20, 30)},
        {FILTER_MODE_CMYK, {0, 0, 0, 0}, Rgb(255, 255, 255)},
        {FILTER_MODE_CMYK, {0, 255, 255, 0}, Rgb(255, 0, 0)},
        {FILTER_MODE_CMYK, {0, 0, 0, 255}, Rgb(0, 0, 0)},
        {FILTER_MODE_CMYK, {0, 0, 0, 128}, Rgb(127, 127, 127)},
        {FILTER_MODE_LAB, {255, 128, 128}, Rgb(255, 255, 255)},
        {FILTER_MODE_LAB, {0, 128, 128}, Rgb(0, 0, 0)},
    };
    for (const Case& c : cases)
        for (bool planar : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (planar ? " planar" : " interleaved"));
            Pixels pixels{2, 2, int32_t(c.samples.size()), planar};
            pixels.Fill(c.samples);
            Surface surface(4, 4);
            Show(pixels.Map(c.mode), {0, 0, 2, 2}, 1, 1, surface);
            EXPECT_EQ(surface.Pixel(1, 1), c.shown);
            EXPECT_EQ(surface.Pixel(2, 2), c.shown);
            EXPECT_EQ(surface.Pixel(0, 0), kUntouched);
            EXPECT_EQ(surface.Pixel(3, 3), kUntouched);
        }
}

// The screen colours are the host's own conversion: CMYK exactly, Lab within one level, over
// the whole sample cube.
TEST(DisplayPixels, ScreenColorsFollowTheHostsConversion) {
    int worstCmyk = 0, worstLab = 0;
    for (int a = 0; a < 256; a += 15)
        for (int b = 0; b < 256; b += 17)
            for (int c = 0; c < 256; c += 13) {
                for (const int32_t mode : {FILTER_MODE_CMYK, FILTER_MODE_LAB}) {
                    const uint8_t samples[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(255 - c)};
                    uint32_t shown = 0;
                    ScreenColors::ConvertRow(mode, samples, 4, 1, 1, &shown);
                    const int32_t space = mode == FILTER_MODE_CMYK ? FILTER_SPACE_CMYK : FILTER_SPACE_LAB;
                    const auto rgb = ColorConversion::Convert(space, FILTER_SPACE_RGB, 8,
                                                              {double(a), double(b), double(c), double(255 - c)});
                    int& worst = mode == FILTER_MODE_CMYK ? worstCmyk : worstLab;
                    for (int i = 0; i < 3; ++i)
                        worst = std::max(worst, std::abs(int((shown >> (16 - 8 * i)) & 0xFF) - int(rgb[size_t(i)])));
                }
            }
    // RGB from CMYK depends on one ink and black: every pair of them.
    for (int ink = 0; ink < 256; ++ink)
        for (int black = 0; black < 256; ++black) {
            const uint8_t samples[4] = {uint8_t(ink), 0, 0, uint8_t(black)};
            uint32_t shown = 0;
            ScreenColors::ConvertRow(FILTER_MODE_CMYK, samples, 4, 1, 1, &shown);
            const auto rgb =
                ColorConversion::Convert(FILTER_SPACE_CMYK, FILTER_SPACE_RGB, 8, {double(ink), 0, 0, double(black)});
            worstCmyk = std::max(worstCmyk, std::abs(int(shown >> 16) - int(std::lround(rgb[0]))));
        }
    EXPECT_EQ(worstCmyk, 0);
    EXPECT_LE(worstLab, 1);
}

TEST(DisplayPixels, SourceRectangleAndDrawingRectangleLimitWhatIsDrawn) {
    Pixels pixels{4, 3, 3};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            pixels.At(x, y, 0) = uint8_t(10 * x + y);
    const FilterPixelMap map = pixels.Map(FILTER_MODE_RGB, 100, 200);
    {
        SCOPED_TRACE("the whole map at (row 2, column 5)");
        Surface surface(12, 8);
        Show(map, map.bounds, 2, 5, surface);
        EXPECT_EQ(surface.Pixel(5, 2) >> 16, 0u);
        EXPECT_EQ(surface.Pixel(8, 4) >> 16, 32u);
        EXPECT_EQ(surface.Pixel(9, 2), kUntouched);
        EXPECT_EQ(surface.Pixel(5, 5), kUntouched);
    }
    {
        SCOPED_TRACE("srcRect of the middle two columns: they land at the destination");
        Surface surface(12, 8);
        Show(map, {100, 201, 103, 203}, 0, 0, surface);
        EXPECT_EQ(surface.Pixel(0, 0) >> 16, 10u);
        EXPECT_EQ(surface.Pixel(1, 2) >> 16, 22u);
        EXPECT_EQ(surface.Pixel(2, 0), kUntouched);
    }
    {
        SCOPED_TRACE("a srcRect reaching past the bounds: only the map's pixels");
        Surface surface(12, 8);
        Show(map, {98, 198, 110, 210}, 0, 0, surface);
        EXPECT_EQ(surface.Pixel(2, 2) >> 16, 0u);
        EXPECT_EQ(surface.Pixel(1, 1), kUntouched);
        EXPECT_EQ(surface.Pixel(6, 2), kUntouched);
    }
    {
        SCOPED_TRACE("the drawing rectangle clips");
        Surface surface(12, 8);
        surface.Context()->drawRect = {3, 6, 4, 8};
        Show(map, map.bounds, 2, 5, surface);
        EXPECT_EQ(surface.Pixel(6, 3) >> 16, 11u);
        EXPECT_EQ(surface.Pixel(7, 3) >> 16, 21u);
        for (const auto& [x, y] : {std::pair{5, 3}, std::pair{8, 3}, std::pair{6, 2}, std::pair{6, 4}})
            EXPECT_EQ(surface.Pixel(x, y), kUntouched) << x << ", " << y;
    }
}

TEST(DisplayPixels, TransparentPixelsShowTheCheckerboard) {
    constexpr uint32_t light = Rgb(204, 204, 204), dark = Rgb(153, 153, 153);
    for (bool planar : {false, true}) {
        SCOPED_TRACE(planar ? "planar" : "interleaved");
        Pixels pixels{24, 16, 4, planar};
        pixels.Fill({200, 100, 0, 0});
        pixels.At(20, 0, 3) = 255;
        pixels.At(21, 0, 3) = 128;
        FilterPixelMap map = pixels.Map(FILTER_MODE_RGB);
        FilterPixelMask alpha = pixels.Alpha(3);
        map.masks = &alpha;
        Surface surface(32, 16);
        // At column 4 the squares of the window begin 4 pixels into the map.
        Show(map, map.bounds, 0, 4, surface);
        EXPECT_EQ(surface.Pixel(4, 0), light);
        EXPECT_EQ(surface.Pixel(8, 0), dark);
        EXPECT_EQ(surface.Pixel(8, 8), light);
        EXPECT_EQ(surface.Pixel(4, 8), dark);
        EXPECT_EQ(surface.Pixel(24, 0), Rgb(200, 100, 0));
        // Half covered over a dark square: halfway between colour and grey.
        EXPECT_EQ(surface.Pixel(25, 0), Rgb((200 * 128 + 153 * 127 + 127) / 255, (100 * 128 + 153 * 127 + 127) / 255,
                                            (153 * 127 + 127) / 255));
    }
}

TEST(DisplayPixels, OutsideTheSelectionIsDarkened) {
    Pixels pixels{3, 1, 4};
    pixels.Fill({200, 100, 50, 255});
    pixels.At(2, 0, 3) = 0;
    std::vector<uint8_t> selected{255, 0, 0};
    FilterPixelMap map = pixels.Map(FILTER_MODE_RGB);
    FilterPixelMask alpha = pixels.Alpha(3);
    FilterPixelMask selection{&alpha, selected.data(), 3, 1, 0};
    map.masks = &selection;
    Surface surface(3, 1);
    Show(map, map.bounds, 0, 0, surface);
    EXPECT_EQ(surface.Pixel(0, 0), Rgb(200, 100, 50));
    EXPECT_EQ(surface.Pixel(1, 0), Rgb(100, 50, 25));
    // Transparent and outside: the checkerboard, darkened.
    EXPECT_EQ(surface.Pixel(2, 0), Rgb(102, 102, 102));
}

// On a display of scale 2 the map holds two pixels per logical unit; each lands on one device
// pixel, and the checkerboard's squares are 8 logical units wide.
TEST(DisplayPixels, ScaledDisplayDrawsOneMapPixelPerDevicePixel) {
    Pixels pixels{8, 4, 3};
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 4; ++y)
            pixels.At(x, y, 0) = uint8_t(x * 30 + y);
    const FilterPixelMap map = pixels.Map(FILTER_MODE_RGB, 0, 0);
    Surface surface(10, 6, 2);
    // srcRect is the bounds divided by the scale.
    Show(map, {0, 0, 2, 4}, 1, 2, surface, 2);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 4; ++y)
            EXPECT_EQ(surface.Pixel(4 + x, 2 + y) >> 16, uint32_t(x * 30 + y)) << x << ", " << y;
    EXPECT_EQ(surface.Pixel(3, 2), kUntouched);
    EXPECT_EQ(surface.Pixel(12, 2), kUntouched);

    Pixels clear{32, 2, 4};
    FilterPixelMap transparent = clear.Map(FILTER_MODE_RGB);
    FilterPixelMask alpha = clear.Alpha(3);
    transparent.masks = &alpha;
    Surface checkered(16, 1, 2);
    Show(transparent, {0, 0, 1, 16}, 0, 0, checkered, 2);
    EXPECT_EQ(checkered.Pixel(15, 0), Rgb(204, 204, 204));
    EXPECT_EQ(checkered.Pixel(16, 0), Rgb(153, 153, 153));
}

// The plain per-pixel reading of what a display request shows, for the table below.
class ReferencePainter {
public:
    explicit ReferencePainter(int32_t mode) : mode_(mode) {}

    uint32_t Colour(const uint8_t* samples) const {
        if (mode_ == FILTER_MODE_GRAY)
            return Rgb(samples[0], samples[0], samples[0]);
        if (mode_ == FILTER_MODE_RGB)
            return Rgb(samples[0], samples[1], samples[2]);
        const int32_t space = mode_ == FILTER_MODE_CMYK ? FILTER_SPACE_CMYK : FILTER_SPACE_LAB;
        const auto rgb = ColorConversion::Convert(space, FILTER_SPACE_RGB, 8,
                                                  {double(samples[0]), double(samples[1]), double(samples[2]),
                                                   mode_ == FILTER_MODE_CMYK ? double(samples[3]) : 0.0});
        return Rgb(uint32_t(std::lround(rgb[0])), uint32_t(std::lround(rgb[1])), uint32_t(std::lround(rgb[2])));
    }
    // colour over the checkerboard square of device pixel (x, y), weighing coverage / 255.
    static uint32_t OverChecker(uint32_t colour, int64_t x, int64_t y, int32_t ratio, int coverage) {
        const double side = 8.0 * ratio;
        const bool light = (int64_t(std::floor(double(x) / side) + std::floor(double(y) / side)) & 1) == 0;
        return Mixed(colour, light ? 204 : 153, coverage);
    }
    static uint32_t Darkened(uint32_t colour, int selected) {
        const int weight = (256 + selected) / 2;
        uint32_t result = 0;
        for (int shift : {0, 8, 16})
            result |= ((((colour >> shift) & 0xFF) * uint32_t(weight) + 127) / 255) << shift;
        return result;
    }

private:
    static uint32_t Mixed(uint32_t colour, uint32_t grey, int coverage) {
        uint32_t result = 0;
        for (int shift : {0, 8, 16})
            result |= ((((colour >> shift) & 0xFF) * uint32_t(coverage) + grey * uint32_t(255 - coverage) + 127) / 255)
                      << shift;
        return result;
    }

    int32_t mode_;
};

int WorstChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Mask samples in runs: fully on, fully off, and partial values, shifted from row to row.
uint8_t MaskSample(int32_t x, int32_t y, int32_t salt, std::mt19937& random) {
    switch ((x / 7 + y / 3 + salt) % 3) {
    case 0:
        return 255;
    case 1:
        return 0;
    default:
        return uint8_t(random() & 0xFF);
    }
}

// Every layout, odd size, offset, padding, mask chain and scale against the plain reading:
// exactly for gray, RGB and CMYK, within a level for Lab.
TEST(DisplayPixels, EveryLayoutMatchesThePlainReading) {
    struct Case {
        const char* name;
        int32_t mode, colours;
        bool planar, transparent;
        int32_t selections, width, height, colPadding = 0, rowPadding = 0;
        int32_t dstRow = 0, dstCol = 0, inset = 0, ratio = 1;
    };
    const Case cases[] = {
        {"gray, row padding, inset", FILTER_MODE_GRAY, 1, false, false, 0, 37, 5, 0, 3, 2, 3, 1},
        {"gray, two bytes a pixel", FILTER_MODE_GRAY, 1, false, false, 1, 13, 4, 1, 0, 1, 1},
        {"rgb, one column", FILTER_MODE_RGB, 3, false, false, 0, 1, 3},
        {"rgb packed, seven wide", FILTER_MODE_RGB, 3, false, false, 1, 7, 4, 0, 1, 0, 2},
        {"rgb packed, two selections", FILTER_MODE_RGB, 3, false, false, 2, 101, 9, 0, 2, 3, 0},
        {"rgb + alpha, left of the window", FILTER_MODE_RGB, 3, false, true, 1, 45, 17, 0, 0, 5, -3},
        {"rgb + alpha planar", FILTER_MODE_RGB, 3, true, true, 0, 33, 11, 0, 0, 0, 0, 2},
        {"rgb + alpha, padded pixels", FILTER_MODE_RGB, 3, false, true, 0, 19, 6, 1, 1, 4, 9},
        {"cmyk", FILTER_MODE_CMYK, 4, false, false, 1, 29, 7, 0, 0, 1, 2},
        {"cmyk planar", FILTER_MODE_CMYK, 4, true, false, 0, 23, 5},
        {"cmyk + alpha planar", FILTER_MODE_CMYK, 4, true, true, 1, 17, 9, 0, 3},
        {"lab", FILTER_MODE_LAB, 3, false, false, 0, 31, 7, 0, 0, 0, 0, 1},
        {"lab + alpha planar", FILTER_MODE_LAB, 3, true, true, 1, 21, 5},
        {"rgb + alpha, large (threads)", FILTER_MODE_RGB, 3, false, true, 1, 700, 500, 0, 0, 3, 7},
        {"lab planar, large (threads)", FILTER_MODE_LAB, 3, true, false, 0, 640, 520, 0, 5},
        {"rgb + alpha, scale 2", FILTER_MODE_RGB, 3, false, true, 1, 25, 13, 0, 0, 1, 3, 0, 2},
    };
    std::mt19937 random(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t planes = c.colours + (c.transparent ? 1 : 0);
        Pixels pixels{c.width, c.height, planes, c.planar, c.colPadding, c.rowPadding};
        for (uint8_t& sample : pixels.samples)
            sample = uint8_t(random() & 0xFF);
        const int32_t top = 40, left = 60;  // the map's bounds begin here
        FilterPixelMap map = pixels.Map(c.mode, top, left);
        FilterPixelMask alpha = pixels.Alpha(c.colours);
        if (c.transparent)
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    pixels.At(x, y, c.colours) = MaskSample(x, y, 0, random);
        // Selections of their own layout: a padded row, one of them two bytes a sample.
        std::vector<std::vector<uint8_t>> selected;
        std::vector<FilterPixelMask> selections;
        for (int32_t m = 0; m < c.selections; ++m) {
            const int32_t colBytes = m + 1, rowBytes = c.width * colBytes + 5;
            selected.emplace_back(size_t(rowBytes * c.height));
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    selected.back()[size_t(y * rowBytes + x * colBytes)] = MaskSample(x, y, m + 1, random);
            selections.push_back({nullptr, selected.back().data(), rowBytes, colBytes, 0});
        }
        selections.push_back({});  // the chain's transparency link, when there is one
        for (size_t m = 0; m + 2 < selections.size(); ++m)
            selections[m].next = &selections[m + 1];
        FilterPixelMask* chain = c.transparent ? &alpha : nullptr;
        if (c.selections > 0) {
            selections[size_t(c.selections - 1)].next = chain;
            chain = &selections[0];
        }
        map.masks = chain;

        const int32_t f = c.ratio;
        const FilterRect32 shown{(top + c.inset + f - 1) / f, (left + c.inset + f - 1) / f,
                                 (top + c.height - c.inset) / f, (left + c.width - c.inset) / f};
        const int32_t areaTop = std::max(top, shown.top * f), areaLeft = std::max(left, shown.left * f);
        const int32_t areaBottom = std::min(top + c.height, shown.bottom * f + f - 1);
        const int32_t areaRight = std::min(left + c.width, shown.right * f + f - 1);
        const int64_t deviceX = int64_t(c.dstCol) * f + (areaLeft - shown.left * f);
        const int64_t deviceY = int64_t(c.dstRow) * f + (areaTop - shown.top * f);
        const int32_t windowWidth = c.dstCol + c.width / f + 4, windowHeight = c.dstRow + c.height / f + 4;
        Surface surface(std::max(windowWidth, 1), windowHeight, f);
        Show(map, shown, c.dstRow, c.dstCol, surface, f);

        const ReferencePainter reference(c.mode);
        int worst = 0;
        std::string worstAt;
        int64_t compared = 0;
        for (int32_t my = areaTop; my < areaBottom; ++my)
            for (int32_t mx = areaLeft; mx < areaRight; ++mx) {
                const int64_t dx = deviceX + (mx - areaLeft), dy = deviceY + (my - areaTop);
                if (dx < 0 || dx >= int64_t(windowWidth) * f)
                    continue;
                const int32_t x = mx - left, y = my - top;
                uint8_t samples[4];
                for (int32_t p = 0; p < c.colours; ++p)
                    samples[p] = pixels.At(x, y, p);
                uint32_t expected = reference.Colour(samples);
                if (c.transparent)
                    expected = ReferencePainter::OverChecker(expected, dx, dy, f, pixels.At(x, y, c.colours));
                int coverage = 255;
                for (int32_t m = 0; m < c.selections; ++m) {
                    const FilterPixelMask& mask = selections[size_t(m)];
                    coverage =
                        (coverage * selected[size_t(m)][size_t(y * mask.rowBytes + x * mask.colBytes)] + 127) / 255;
                }
                if (c.selections > 0)
                    expected = ReferencePainter::Darkened(expected, coverage);
                const int difference = WorstChannelDifference(surface.Pixel(int(dx), int(dy)), expected);
                if (difference > worst) {
                    worst = difference;
                    worstAt = (testing::Message() << "map pixel " << x << ", " << y << " shows " << std::hex
                                                  << surface.Pixel(int(dx), int(dy)) << " for " << expected)
                                  .GetString();
                }
                ++compared;
            }
        EXPECT_GT(compared, int64_t(c.width - 2 * c.inset - 4) * (c.height - 2 * c.inset - 4) / 2);
        EXPECT_LE(worst, c.mode == FILTER_MODE_LAB ? 1 : 0) << worstAt;
    }
}

TEST(DisplayPixels, MapsTheHostCannotShowAreRefused) {
    Pixels pixels{2, 2, 3};
    const FilterPixelMask unknown{nullptr, pixels.samples.data(), 2, 1, 1};
    FilterPixelMask looped{nullptr, pixels.samples.data(), 2, 1, 0};
    looped.next = &looped;
    const FilterPixelMask empty{nullptr, nullptr, 2, 1, 0};
    struct Case {
        const char* change;
        std::function<void(FilterPixelMap&)> apply;
        const char* said;
    };
    const Case cases[] = {
        {"version", [](FilterPixelMap& m) { m.version = 2; }, "version 2"},
        {"16-bit mode", [](FilterPixelMap& m) { m.imageMode = FILTER_MODE_RGB48; }, "mode 11"},
        {"indexed", [](FilterPixelMap& m) { m.imageMode = FILTER_MODE_INDEXED; }, "mode 2"},
        {"no pixels", [](FilterPixelMap& m) { m.baseAddr = nullptr; }, "baseAddr is null"},
        {"colBytes 0", [](FilterPixelMap& m) { m.colBytes = 0; }, "colBytes is 0"},
        {"negative rowBytes", [](FilterPixelMap& m) { m.rowBytes = -6; }, "rowBytes is -6"},
        {"unreadable", [](FilterPixelMap& m) { m.baseAddr = reinterpret_cast<void*>(16); }, "not readable"},
        {"too far", [](FilterPixelMap& m) { m.rowBytes = 1 << 30; }, "not readable"},
        {"mask kind", [&](FilterPixelMap& m) { m.masks = const_cast<FilterPixelMask*>(&unknown); }, "description 1"},
        {"mask data", [&](FilterPixelMap& m) { m.masks = const_cast<FilterPixelMask*>(&empty); }, "maskData is null"},
        {"mask loop", [&](FilterPixelMap& m) { m.masks = &looped; }, "more than 8 masks"},
        {"huge", [](FilterPixelMap& m) { m.bounds.right = 40000; }, "more than 32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        FilterPixelMap map = pixels.Map(FILTER_MODE_RGB);
        c.apply(map);
        Surface surface(2, 2);
        const FilterRect32 all{0, 0, 2, 40000};
        try {
            Show(map, all, 0, 0, surface);
            ADD_FAILURE() << "drawn";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.said));
        }
        EXPECT_EQ(surface.Pixel(0, 0), kUntouched);
    }
    Surface surface(2, 2);
    const FilterPixelMap map = pixels.Map(FILTER_MODE_RGB);
    const FilterRect32 all{0, 0, 2, 2};
    FilterDisplayContext noCairo{nullptr, {0, 0, 2, 2}};
    EXPECT_THROW(DisplayRequest(&map, &all, 0, 0, &noCairo, 1), std::invalid_argument);
    EXPECT_THROW(DisplayRequest(&map, &all, 0, 0, nullptr, 1), std::invalid_argument);
    EXPECT_THROW(DisplayRequest(nullptr, &all, 0, 0, surface.Context(), 1), std::invalid_argument);
    EXPECT_THROW(DisplayRequest(&map, nullptr, 0, 0, surface.Context(), 1), std::invalid_argument);
}

// The map's first and last samples readable is not enough: a row in between that is not
// mapped refuses the map; rows that step over an unmapped page are drawn, and nothing past a
// row's last sample is read.
TEST(DisplayPixels, EveryRowOfTheAreaIsMapped) {
    const auto page = int32_t(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<uint8_t*>(
        mmap(nullptr, size_t(3 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(munmap(pages + page, size_t(page)), 0);
    std::fill_n(pages, page, uint8_t(70));
    std::fill_n(pages + 2 * page, page, uint8_t(90));
    FilterPixelMap map{};
    map.version = FILTER_PIXEL_MAP_VERSION;
    map.imageMode = FILTER_MODE_GRAY;
    map.colBytes = map.planeBytes = 1;
    map.baseAddr = pages;
    {
        SCOPED_TRACE("rows every half page: two of the five in the hole");
        map.rowBytes = page / 2;
        map.bounds = {0, 0, 5, 2};
        Surface surface(2, 5);
        try {
            Show(map, map.bounds, 0, 0, surface);
            ADD_FAILURE() << "drawn";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr("not readable"));
        }
        EXPECT_EQ(surface.Pixel(0, 0), kUntouched);
    }
    {
        SCOPED_TRACE("rows two pages apart, around the hole");
        map.rowBytes = 2 * page;
        map.bounds = {0, 0, 2, 2};
        Surface surface(2, 2);
        Show(map, map.bounds, 0, 0, surface);
        EXPECT_EQ(surface.Pixel(1, 0), Rgb(70, 70, 70));
        EXPECT_EQ(surface.Pixel(1, 1), Rgb(90, 90, 90));
    }
    {
        SCOPED_TRACE("RGB in four bytes a pixel, the last pixel's blue the page's last byte");
        uint8_t* last = pages + page - 3;
        std::copy_n(std::initializer_list<uint8_t>{1, 2, 3, 0, 4, 5, 6}.begin(), 7, last - 4);
        map.imageMode = FILTER_MODE_RGB;
        map.baseAddr = last - 4;
        map.colBytes = 4;
        map.rowBytes = 8;
        map.bounds = {0, 0, 1, 2};
        Surface surface(2, 1);
        Show(map, map.bounds, 0, 0, surface);
        EXPECT_EQ(surface.Pixel(0, 0), Rgb(1, 2, 3));
        EXPECT_EQ(surface.Pixel(1, 0), Rgb(4, 5, 6));
    }
    munmap(pages, size_t(page));
    munmap(pages + 2 * page, size_t(page));
}

// Before any toolkit has opened the display, the scale is GDK_SCALE as GDK reads it.
TEST(DisplayScale, WithoutToolkitGdkScaleGivesTheFactor) {
    const std::pair<const char*, int32_t> cases[] = {{nullptr, 1}, {"2", 2},  {"3", 3}, {"0", 1},
                                                     {"-2", 1},    {"2x", 1}, {"", 1}};
    for (const auto& [value, factor] : cases) {
        SCOPED_TRACE(value ? value : "unset");
        if (value)
            setenv("GDK_SCALE", value, 1);
        else
            unsetenv("GDK_SCALE");
        EXPECT_EQ(DisplayScale::Factor(), factor);
    }
    unsetenv("GDK_SCALE");
}

// Through the filter record, as the plug-in calls it.
class DisplayServiceTest : public Testing::HostFixture {
protected:
    void SetUp() override { setenv("GDK_SCALE", "2", 1); }
    void TearDown() override {
        unsetenv("GDK_SCALE");
        HostFixture::TearDown();
    }
};

TEST_F(DisplayServiceTest, TheCallbackDrawsAndRefusesAndHdpiIsTheScale) {
    DisplayService service(Host(), options, log);
    RunStart([](FilterRecord& r) {
        EXPECT_NE(r.displayPixels, nullptr);
        Pixels pixels{4, 2, 1};
        pixels.Fill({90});
        FilterPixelMap map = pixels.Map(FILTER_MODE_GRAY);
        Surface surface(4, 4, 2);
        const FilterRect32 half{0, 0, 1, 2};
        EXPECT_EQ(r.displayPixels(&map, &half, 0, 0, surface.Context()), FILTER_OK);
        EXPECT_EQ(surface.Pixel(3, 1), Rgb(90, 90, 90));
        map.version = 0;
        EXPECT_EQ(r.displayPixels(&map, &half, 0, 0, surface.Context()), FILTER_ERR_PARAM);
        intptr_t scale = 0;
        EXPECT_EQ(
            r.propertyProcs->getPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_HIGH_DPI, 0, &scale, nullptr),
            FILTER_OK);
        EXPECT_EQ(scale, 2);
        return FILTER_OK;
    });
}

TEST_F(DisplayServiceTest, WithoutPropertiesTheMapIsInLogicalUnits) {
    options.without = {HostFeature::Properties};
    DisplayService service(Host(), options, log);
    RunStart([](FilterRecord& r) {
        Pixels pixels{2, 1, 1};
        pixels.Fill({90});
        FilterPixelMap map = pixels.Map(FILTER_MODE_GRAY);
        Surface surface(4, 1, 2);
        EXPECT_EQ(r.displayPixels(&map, &map.bounds, 0, 0, surface.Context()), FILTER_OK);
        EXPECT_EQ(surface.Pixel(3, 0), Rgb(90, 90, 90));
        EXPECT_EQ(surface.Pixel(4, 0), kUntouched);
        return FILTER_OK;
    });
}

TEST_F(DisplayServiceTest, WithoutDisplayThereIsNoCallback) {
    options.without = {HostFeature::Display};
    DisplayService service(Host(), options, log);
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.displayPixels, nullptr);
        return FILTER_OK;
    });
}

}  // namespace
}  // namespace FilterHost
