#pragma once

#include "FilterHost/Display/DisplayRequest.h"

#include <cstdint>
#include <vector>

namespace FilterHost {

// Draws a checked display request into its cairo context: the pixels in the screen's RGB,
// those under the transparency over a grey checkerboard (squares of 8 logical units, 204 and
// 153 grey, fixed to the window), those outside the selection darkened (to half their
// brightness where the selection is 0, in proportion to it in between), nothing outside the
// context's drawing rectangle. A map of ratio f draws f × f of its pixels into one logical
// unit, that is one pixel per device pixel on a display of scale factor f.
class PixelMapPainter {
public:
    static constexpr int32_t kCheckerSide = 8;
    static constexpr uint8_t kCheckerLight = 204;
    static constexpr uint8_t kCheckerDark = 153;

    // Throws std::runtime_error when cairo fails.
    void Paint(const DisplayRequest& request);

private:
    void FillRow(const DisplayRequest& request, int32_t y, uint32_t* row);
    void RowCoverage(const std::vector<DisplayRequest::Mask>& masks, int32_t y, int32_t width);
    int32_t NextPartial(int32_t from, int32_t end) const;
    int32_t NextFull(int32_t from, int32_t end) const;
    void OverChecker(const DisplayRequest& request, int32_t y, uint32_t* row) const;
    void DarkenOutside(int32_t width, uint32_t* row) const;

    std::vector<uint32_t> pixels_;
    std::vector<uint8_t> coverage_;  // of one row
};

}  // namespace FilterHost
