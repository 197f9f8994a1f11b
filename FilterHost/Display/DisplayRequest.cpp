#include "FilterHost/Display/DisplayRequest.h"

#include "FilterHost/Base/SafeMemory.h"
#include "FilterHost/Display/MappedMemory.h"
#include "FilterHost/Display/ScreenColors.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace FilterHost {

namespace {

// A copy of the plug-in's structure at address, or the error what names.
template <class Value>
Value Copied(const void* address, const char* what) {
    // Value has to be plain data, since its bytes are filled in straight from the plug-in's
    // memory.
    Value value{};
    if (!address)
        throw std::invalid_argument(std::string("no ") + what);
    if (!SafeMemory::Read(address, &value, sizeof value))
        throw std::invalid_argument(std::string("the ") + what + " is not readable");
    return value;
}

void RequirePositive(int32_t value, const std::string& what) {
    if (value <= 0)
        throw std::invalid_argument(what + " is " + std::to_string(value) + ", not a positive number");
}

const uint8_t* Offset(const void* base, int64_t bytes) {
    // Counted in integers because the address comes from the plug-in and the result may lie
    // outside the object it points to, where pointer arithmetic is undefined.
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(bytes));
}

}  // namespace

DisplayRequest::DisplayRequest(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow,
                               int32_t dstCol, const void* platformContext, int32_t ratio)
    : ratio_(ratio) {
    const auto map = Copied<FilterPixelMap>(source, "pixel map");
    const auto shown = Copied<FilterRect32>(srcRect, "source rectangle");
    const auto context = Copied<FilterDisplayContext>(platformContext, "platform context");
    if (!context.nativeContext)
        throw std::invalid_argument("the platform context holds no drawing context");
    context_ = context.nativeContext;
    clip_ = context.drawRect;
    CheckMap(map);
    Place(map, shown, dstRow, dstCol);
    // With nothing to draw, neither the pixels nor the masks are looked at.
    if (Empty())
        return;
    RequireReadable(first_, rowBytes_, colBytes_, planeBytes_, ScreenColors::Channels(mode_), "pixel map");
    SortMasks(map);
}

void DisplayRequest::CheckMap(const FilterPixelMap& map) const {
    if (map.version != FILTER_PIXEL_MAP_VERSION)
        throw std::invalid_argument("the pixel map has version " + std::to_string(map.version) + ", not " +
                                    std::to_string(FILTER_PIXEL_MAP_VERSION));
    if (!ScreenColors::Shows(map.imageMode))
        throw std::invalid_argument("the pixel map's mode " + std::to_string(map.imageMode) +
                                    " is not one the display shows (8-bit gray, RGB, CMYK or Lab)");
    if (!map.baseAddr)
        throw std::invalid_argument("the pixel map has no pixels (baseAddr is null)");
    // Positive steps put an area's first sample at its lowest address and its last at the highest,
    // which RequireReadable counts on.
    RequirePositive(map.rowBytes, "the pixel map's rowBytes");
    RequirePositive(map.colBytes, "the pixel map's colBytes");
    RequirePositive(map.planeBytes, "the pixel map's planeBytes");
}

// The map's pixels within srcRect (srcRect × ratio in map pixels, its far edges taking the
// pixels that the division by the ratio cut off), and where they land.
void DisplayRequest::Place(const FilterPixelMap& map, const FilterRect32& shown, int32_t dstRow, int32_t dstCol) {
    // 64 bits wide, so that the products of 32-bit coordinates and the ratio below cannot
    // overflow.
    const int64_t f = ratio_;
    const FilterRect32& bounds = map.bounds;
    const int64_t top = std::max<int64_t>(bounds.top, shown.top * f);
    const int64_t left = std::max<int64_t>(bounds.left, shown.left * f);
    // At ratio 2 a map of 11 rows has a shown bottom of 5, and 5 * 2 + 2 - 1 = 11 brings back the
    // odd row. A map of 10 rows gives 11 as well, which the minimum with the bounds cuts to 10. At
    // ratio 1 nothing is added.
    const int64_t bottom = std::min<int64_t>(bounds.bottom, shown.bottom * f + f - 1);
    const int64_t right = std::min<int64_t>(bounds.right, shown.right * f + f - 1);
    if (bottom <= top || right <= left || clip_.bottom <= clip_.top || clip_.right <= clip_.left)
        return;
    // Tested before the sides are narrowed to int32_t below; the sums in RequireReadable rely on
    // the limit too.
    if (bottom - top > kMaxSide || right - left > kMaxSide)
        throw std::invalid_argument("the area to draw is " + std::to_string(right - left) + " x " +
                                    std::to_string(bottom - top) + " pixels, more than " + std::to_string(kMaxSide) +
                                    " on a side");
    mode_ = map.imageMode;
    rowBytes_ = map.rowBytes;
    colBytes_ = map.colBytes;
    planeBytes_ = map.planeBytes;
    width_ = int32_t(right - left);
    height_ = int32_t(bottom - top);
    // baseAddr is the pixel at the top left corner of bounds, not at 0, 0: with bounds.top 10, top
    // 14 and rowBytes 300 the area starts 4 * 300 = 1200 bytes in, plus the columns.
    first_ = Offset(map.baseAddr, (top - bounds.top) * rowBytes_ + (left - bounds.left) * colBytes_);
    // Whatever clipping cut off at the left or top moves the destination by as much. With ratio 2,
    // shown.left 5, left 13 and dstCol 3 this is 3 * 2 + (13 - 10) = 9, and destX_ becomes 4.5;
    // dividing as double keeps the half.
    deviceX_ = int64_t(dstCol) * f + (left - shown.left * f);
    deviceY_ = int64_t(dstRow) * f + (top - shown.top * f);
    destX_ = double(deviceX_) / double(f);
    destY_ = double(deviceY_) / double(f);
    // Kept for SortMasks, which applies the same offset to each mask with that mask's own steps.
    areaTop_ = top - bounds.top;
    areaLeft_ = left - bounds.left;
}

// A mask whose samples are the map's plane after its colour planes, with the map's layout, is
// its transparency; every other mask is the selection.
void DisplayRequest::SortMasks(const FilterPixelMap& map) {
    // With three channels and planeBytes 1 this is baseAddr + 3, the fourth byte of the first
    // pixel.
    const uint8_t* alphaPlane = Offset(map.baseAddr, int64_t(map.planeBytes) * ScreenColors::Channels(mode_));
    const void* next = map.masks;
    // The limit also ends a list that links back to itself.
    for (int count = 0; next; ++count) {
        if (count == kMaxMasks)
            throw std::invalid_argument("the pixel map has more than " + std::to_string(kMaxMasks) + " masks");
        const auto mask = Copied<FilterPixelMask>(next, "pixel mask");
        if (!mask.maskData)
            throw std::invalid_argument("a pixel mask has no samples (maskData is null)");
        RequirePositive(mask.rowBytes, "a pixel mask's rowBytes");
        RequirePositive(mask.colBytes, "a pixel mask's colBytes");
        if (mask.maskDescription != 0)
            throw std::invalid_argument("a pixel mask has description " + std::to_string(mask.maskDescription) +
                                        "; only simple masks (0) are shown");
        const Mask area{Offset(mask.maskData, areaTop_ * mask.rowBytes + areaLeft_ * mask.colBytes), mask.rowBytes,
                        mask.colBytes};
        // A mask is a single plane, so its plane step is 0 and has no effect.
        RequireReadable(area.first, area.rowBytes, area.colBytes, 0, 1, "pixel mask");
        // The start alone is not enough: a mask that begins at the alpha plane but has other steps
        // covers other samples and counts as selection.
        const bool alpha =
            mask.maskData == alphaPlane && mask.rowBytes == map.rowBytes && mask.colBytes == map.colBytes;
        (alpha ? transparency_ : selection_).push_back(area);
        next = mask.next;
    }
}

// Each plane of the area, so that a wrong address or size is refused before any pixel is
// read: its first and last samples readable, and every page from one to the other mapped (or,
// when rows leave gaps, every page of each row).
void DisplayRequest::RequireReadable(const uint8_t* first, int64_t rowBytes, int64_t colBytes, int64_t planeBytes,
                                     int32_t planes, const char* what) const {
    // Below 2^47 bytes: sides of at most kMaxSide pixels, steps of at most 2^31 bytes.
    const int64_t rowSpan = (width_ - 1) * colBytes + 1;
    // Ends at the last sample, not at the end of its row. For 10 x 4 pixels with colBytes 3 and
    // rowBytes 32, rowSpan is 9 * 3 + 1 = 28 and span is 3 * 32 + 28 = 124; asking for 4 * 32 =
    // 128 would demand padding that need not exist.
    const int64_t span = (height_ - 1) * rowBytes + rowSpan;
    for (int32_t plane = 0; plane < planes; ++plane) {
        const uint8_t* start = Offset(first, plane * planeBytes);
        uint8_t sample;
        // The two end samples are probed before the pages between them. Going row by row can
        // succeed where the whole span failed only if rows leave gaps, because the unmapped pages
        // may then lie in a gap.
        const bool readable = SafeMemory::Read(start, &sample, 1) &&
                              SafeMemory::Read(Offset(start, span - 1), &sample, 1) &&
                              (MappedMemory::Spans(start, uint64_t(span)) ||
                               (rowBytes > rowSpan && EveryRowMapped(start, rowBytes, rowSpan)));
        if (!readable)
            throw std::invalid_argument(std::string("the ") + what + " is not readable over the area to draw (" +
                                        std::to_string(width_) + " x " + std::to_string(height_) + " pixels)");
    }
}

// Looks at the rowSpan bytes of each row and skips the bytes up to the next row, which are not
// drawn and may be unmapped.
bool DisplayRequest::EveryRowMapped(const uint8_t* start, int64_t rowBytes, int64_t rowSpan) const {
    for (int32_t y = 0; y < height_; ++y)
        if (!MappedMemory::Spans(Offset(start, y * rowBytes), uint64_t(rowSpan)))
            return false;
    return true;
}

}  // namespace FilterHost
