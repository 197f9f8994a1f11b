#pragma once

#include "FilterAPI/FilterRecord.h"

#include <cstdint>
#include <string>

namespace FilterHost {

// One of the three requests a plug-in writes into the filter record before advanceState:
// the input, the output or the mask. Rectangles of the input and the mask are in sampled
// coordinates (rate r delivers every r-th pixel); the output is always at rate 1.
struct PixelRequest {
    FilterRect32 rect{};
    int32_t loPlane = 0;
    int32_t hiPlane = 0;
    int32_t preDummy = 0;
    int32_t postDummy = 0;
    int16_t layout = FILTER_LAYOUT_INTERLEAVED;
    int16_t padding = 0;
    FilterFixed rate = FILTER_FIXED_ONE;

    bool Empty() const { return rect.bottom <= rect.top || rect.right <= rect.left; }
    int32_t Width() const { return rect.right - rect.left; }
    int32_t Height() const { return rect.bottom - rect.top; }
    // Planes delivered: pre dummies, the range loPlane..hiPlane, post dummies.
    int64_t Planes() const { return int64_t(preDummy) + (int64_t(hiPlane) - loPlane + 1) + postDummy; }
    bool Planar() const { return layout == FILTER_LAYOUT_PLANAR; }

    static PixelRequest Input(const FilterRecord& record);
    static PixelRequest Output(const FilterRecord& record);
    // The mask: one plane of the selection.
    static PixelRequest Mask(const FilterRecord& record);

    // "(t,l,b,r) planes lo..hi" and whatever else differs from the plain case, for the log.
    std::string Describe() const;

    // The document coordinate sampled for coordinate x at rate (16.16): the nearest sample,
    // x × rate rounded.
    static int64_t SourceOf(int64_t x, FilterFixed rate);
};

}  // namespace FilterHost
