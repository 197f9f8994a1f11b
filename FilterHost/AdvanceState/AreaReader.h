#pragma once

#include "FilterHost/AdvanceState/AreaLayout.h"
#include "FilterHost/AdvanceState/PixelRequest.h"
#include "FilterHost/Documents/SourceImage.h"

#include <vector>

namespace FilterHost {

// Fills a delivered area from a source image as a checked request asks: the planes
// loPlane..hiPlane between the dummy planes, every rate-th pixel (nearest sample), and the
// padding (a fill value or the nearest edge pixel) where the area lies outside the source.
// Planes beyond the source's count read as dummy planes.
class AreaReader {
public:
    AreaReader(const SourceImage& source, const PixelRequest& request, const AreaLayout& layout, int32_t dummyValue);

    void Read(uint8_t* area);

private:
    // Source coordinate of each area column, -1 where the fill value is used.
    void MapColumns();
    // The source row for area row, or null where the fill value is used.
    const uint8_t* SourceRow(int32_t row) const;
    // Whole pixels of a row copied at once: rate 1, interleaved, every plane, no dummies.
    bool CopiesRows() const;
    void ReadPixels(const uint8_t* sourceRow, uint8_t* areaRow, int32_t from, int32_t to) const;

    const SourceImage& source_;
    const PixelRequest& request_;
    const AreaLayout& layout_;
    uint8_t fill_[4] = {};
    uint8_t dummy_[4] = {};
    std::vector<int64_t> columns_;
};

}  // namespace FilterHost
