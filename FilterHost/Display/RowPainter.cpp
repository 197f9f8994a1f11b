#include "FilterHost/Display/RowPainter.h"

#include "FilterHost/Display/ScreenColors.h"

#include <cstring>

namespace FilterHost {

namespace {

int64_t FloorDiv(int64_t value, int64_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The three channels of pixel blended with those of other, pixel weighing coverage / 255,
// rounded: two channels at a time in 16-bit lanes, x / 255 as (x + 128 + ((x + 128) >> 8)) >> 8.
[[gnu::always_inline]] inline uint32_t Blend(uint32_t pixel, uint32_t other, uint32_t coverage) {
    const uint32_t rest = 255 - coverage;
    uint32_t rb = (pixel & 0xFF00FF) * coverage + (other & 0xFF00FF) * rest + 0x800080;
    uint32_t g = (pixel & 0x00FF00) * coverage + (other & 0x00FF00) * rest + 0x008000;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return rb | g;
}

}  // namespace

RowPainter::RowPainter(const DisplayRequest& request)
    : request_(request), coverage_(size_t(request.Width())), checker_(CheckerRow(request)) {}

void RowPainter::Fill(int32_t y, uint32_t* row) noexcept {
    const DisplayRequest& request = request_;
    ScreenColors::ConvertRow(request.Mode(), request.First() + size_t(y) * size_t(request.RowBytes()),
                             request.ColBytes(), request.PlaneBytes(), request.Width(), row);
    if (!request.Transparency().empty()) {
        RowCoverage(request.Transparency(), y);
        OverChecker(y, row);
    }
    if (!request.Selection().empty()) {
        RowCoverage(request.Selection(), y);
        DarkenOutside(row);
    }
}

// The product of the masks' samples along row y, in coverage_.
void RowPainter::RowCoverage(const std::vector<DisplayRequest::Mask>& masks, int32_t y) {
    const size_t width = coverage_.size();
    const auto rowOf = [y](const DisplayRequest::Mask& mask) { return mask.first + size_t(y) * size_t(mask.rowBytes); };
    uint8_t* coverage = coverage_.data();
    const uint8_t* first = rowOf(masks.front());
    const size_t step = size_t(masks.front().colBytes);
    if (step == 1)
        std::memcpy(coverage, first, width);
    else
        for (size_t x = 0; x < width; ++x)
            coverage[x] = first[x * step];
    for (size_t m = 1; m < masks.size(); ++m) {
        const uint8_t* samples = rowOf(masks[m]);
        const size_t col = size_t(masks[m].colBytes);
        for (size_t x = 0; x < width; ++x)
            coverage[x] = uint8_t((coverage[x] * samples[x * col] + 127) / 255);
    }
}

// The first pixel from from on (before end) that a mask covers less than fully, else end:
// eight coverages at a time over the long runs of full ones.
int32_t RowPainter::NextPartial(int32_t from, int32_t end) const {
    constexpr uint64_t kFull = ~uint64_t(0);
    int32_t x = from;
    for (uint64_t eight; x + 8 <= end; x += 8) {
        std::memcpy(&eight, coverage_.data() + x, sizeof eight);
        if (eight != kFull)
            break;
    }
    while (x < end && coverage_[size_t(x)] == 255)
        ++x;
    return x;
}

// The first fully covered pixel from from on (before end), else end.
int32_t RowPainter::NextFull(int32_t from, int32_t end) const {
    const void* found = std::memchr(coverage_.data() + from, 255, size_t(end - from));
    return found ? int32_t(static_cast<const uint8_t*>(found) - coverage_.data()) : end;
}

// The greys of a row whose first square row is light where its squares' columns are even.
std::vector<uint32_t> RowPainter::CheckerRow(const DisplayRequest& request) {
    std::vector<uint32_t> greys;
    if (request.Transparency().empty())
        return greys;
    greys.resize(size_t(request.Width()));
    const int64_t side = int64_t(kCheckerSide) * request.Ratio();
    for (size_t x = 0; x < greys.size(); ++x)
        greys[x] = (FloorDiv(request.DeviceX() + int64_t(x), side) & 1) == 0 ? kLight : kDark;
    return greys;
}

void RowPainter::OverChecker(int32_t y, uint32_t* row) const {
    const int64_t side = int64_t(kCheckerSide) * request_.Ratio();
    const uint32_t flip = (FloorDiv(request_.DeviceY() + y, side) & 1) == 0 ? 0 : kLight ^ kDark;
    const int32_t width = request_.Width();
    const uint8_t* coverage = coverage_.data();
    const uint32_t* greys = checker_.data();
    for (int32_t x = 0; (x = NextPartial(x, width)) < width;)
        for (const int32_t partEnd = NextFull(x, width); x < partEnd; ++x)
            row[x] = Blend(row[x], greys[x] ^ flip, coverage[x]);
}

// Half of the pixel where nothing is selected: the pixel blended with black at 50 %.
void RowPainter::DarkenOutside(uint32_t* row) const {
    const int32_t width = request_.Width();
    const uint8_t* coverage = coverage_.data();
    for (int32_t x = 0; (x = NextPartial(x, width)) < width;)
        for (const int32_t partEnd = NextFull(x, width); x < partEnd; ++x)
            row[x] = Blend(row[x], 0, (256 + uint32_t(coverage[x])) / 2);
}

}  // namespace FilterHost
