#include "FilterHost/Documents/Orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace FilterHost {

namespace {

// Rows and columns are copied in square blocks, so that turning a large image reads memory in
// runs rather than a pixel per row.
constexpr int32_t kBlock = 64;

struct Point {
    int32_t x;
    int32_t y;
};

// The stored pixel shown at upright (x, y); w and h are the stored image's size.
Point StoredPixel(int orientation, int32_t x, int32_t y, int32_t w, int32_t h) {
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {y, h - 1 - x};
    case 7:
        return {w - 1 - y, h - 1 - x};
    case 8:
        return {w - 1 - y, x};
    default:
        return {x, y};
    }
}

}  // namespace

Document Orientation::Upright(Document stored, int orientation) {
    if (orientation < 2 || orientation > 8) {
        return stored;
    }
    const bool turned = orientation >= 5;
    const int32_t width = turned ? stored.height : stored.width;
    const int32_t height = turned ? stored.width : stored.height;
    const size_t pixelBytes = stored.PixelBytes();
    const size_t rowBytes = pixelBytes * size_t(width);
    std::vector<uint8_t> pixels(stored.pixels.size());
    for (int32_t top = 0; top < height; top += kBlock) {
        for (int32_t left = 0; left < width; left += kBlock) {
            for (int32_t y = top; y < std::min(top + kBlock, height); ++y) {
                uint8_t* out = pixels.data() + size_t(y) * rowBytes;
                for (int32_t x = left; x < std::min(left + kBlock, width); ++x) {
                    const Point from = StoredPixel(orientation, x, y, stored.width, stored.height);
                    std::memcpy(out + size_t(x) * pixelBytes, stored.Row(from.y) + size_t(from.x) * pixelBytes,
                                pixelBytes);
                }
            }
        }
    }
    stored.width = width;
    stored.height = height;
    stored.pixels = std::move(pixels);
    return stored;
}

}  // namespace FilterHost
