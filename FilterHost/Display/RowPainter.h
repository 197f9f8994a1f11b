#pragma once

#include "FilterHost/Display/DisplayRequest.h"

#include <cstdint>
#include <vector>

namespace FilterHost {

// The screen pixels of one row of a display request at a time: the map's colours converted,
// those under the transparency over a grey checkerboard (squares of kCheckerSide logical
// units, kCheckerLight and kCheckerDark grey, fixed to the window), those outside the
// selection darkened (to half their brightness where the selection is 0, in proportion to it
// in between). Integer blending throughout, full and empty runs of a mask passed over in
// blocks. Each thread that fills rows has a painter of its own.
class RowPainter {
public:
    static constexpr int32_t kCheckerSide = 8;
    static constexpr uint8_t kCheckerLight = 204;
    static constexpr uint8_t kCheckerDark = 153;

    // Takes the memory it needs for a row of the request; Fill takes none.
    explicit RowPainter(const DisplayRequest& request);

    // Row y of the request's area as 0x00RRGGBB into row (Width() words).
    void Fill(int32_t y, uint32_t* row) noexcept;

private:
    static constexpr uint32_t kLight = uint32_t(kCheckerLight) * 0x010101u;
    static constexpr uint32_t kDark = uint32_t(kCheckerDark) * 0x010101u;

    static std::vector<uint32_t> CheckerRow(const DisplayRequest& request);
    void RowCoverage(const std::vector<DisplayRequest::Mask>& masks, int32_t y);
    int32_t NextPartial(int32_t from, int32_t end) const;
    int32_t NextFull(int32_t from, int32_t end) const;
    void OverChecker(int32_t y, uint32_t* row) const;
    void DarkenOutside(uint32_t* row) const;

    const DisplayRequest& request_;
    std::vector<uint8_t> coverage_;  // of one row
    std::vector<uint32_t> checker_;  // the greys below a row, when there is a transparency
};

}  // namespace FilterHost
