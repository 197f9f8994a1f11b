#pragma once

#include "FilterAPI/FilterServices.h"

#include <cstdint>
#include <vector>

namespace FilterHost {

// One call of the display callback, checked: the pixels of the map to draw (its bounds within
// srcRect), its masks sorted into transparency and selection, and where the pixels land in
// the window. Construction throws std::invalid_argument, saying what is wrong, for a map the
// host cannot show: no map or context, another version, a mode other than 8-bit gray, RGB,
// CMYK or Lab, a missing or unreadable address, sizes that are not positive, a mask that is
// not a simple one, a chain of more than kMaxMasks masks, an area too large to draw. Every
// sample the area takes from the map and its masks lies in mapped memory, and the first and
// last of each plane are readable; what the callback trusts is that the pages in between are
// readable too (not a guard page among the rows), as a host trusts a plug-in's pointers.
class DisplayRequest {
public:
    struct Mask {
        const uint8_t* first;  // the sample of the area's top-left pixel
        int32_t rowBytes;
        int32_t colBytes;
    };

    static constexpr int kMaxMasks = 8;
    static constexpr int32_t kMaxSide = 32767;

    // ratio: map pixels per logical unit (the display's scale factor, 1 when the plug-in was
    // not told of it).
    DisplayRequest(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow, int32_t dstCol,
                   const void* platformContext, int32_t ratio);

    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Mode() const { return mode_; }
    // Plane 0 of the area's top-left pixel, and the map's layout.
    const uint8_t* First() const { return first_; }
    int32_t RowBytes() const { return rowBytes_; }
    int32_t ColBytes() const { return colBytes_; }
    int32_t PlaneBytes() const { return planeBytes_; }
    const std::vector<Mask>& Transparency() const { return transparency_; }
    const std::vector<Mask>& Selection() const { return selection_; }

    void* Context() const { return context_; }
    const FilterRect32& Clip() const { return clip_; }
    int32_t Ratio() const { return ratio_; }
    // The area's top-left in the window, in logical units and in device pixels.
    double DestX() const { return destX_; }
    double DestY() const { return destY_; }
    int64_t DeviceX() const { return deviceX_; }
    int64_t DeviceY() const { return deviceY_; }

private:
    void CheckMap(const FilterPixelMap& map) const;
    void Place(const FilterPixelMap& map, const FilterRect32& shown, int32_t dstRow, int32_t dstCol);
    void SortMasks(const FilterPixelMap& map);
    void RequireReadable(const uint8_t* first, int64_t rowBytes, int64_t colBytes, int64_t planeBytes, int32_t planes,
                         const char* what) const;
    bool EveryRowMapped(const uint8_t* start, int64_t rowBytes, int64_t rowSpan) const;

    int32_t ratio_;
    int32_t mode_ = 0;
    int32_t rowBytes_ = 0, colBytes_ = 0, planeBytes_ = 0;
    const uint8_t* first_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    std::vector<Mask> transparency_, selection_;
    void* context_ = nullptr;
    FilterRect32 clip_{};
    double destX_ = 0, destY_ = 0;
    int64_t deviceX_ = 0, deviceY_ = 0;
    int64_t areaTop_ = 0, areaLeft_ = 0;  // the area's offset in the map
};

}  // namespace FilterHost
