/*
 * Fills one rectangle with a plain colour in place of a rendered image and records the calls, so
 * that tests can check what was asked for.
 */
#include "FakeViewer.h"

#include <wx/dc.h>

namespace OV::Host::Param::Testing {

void FakeViewer::DrawPreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height, wxDC& dc, int32_t& shown) {
    ++drawCalls;
    if (drawn) {
        x = drawn->x;
        y = drawn->y;
        width = drawn->width;
        height = drawn->height;
    }
    dc.SetPen(wxPen(imageColour));
    dc.SetBrush(wxBrush(imageColour));
    dc.DrawRectangle(x, y, width, height);
    shown = status;
}

void FakeViewer::ConvertPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY, bool) {
    outX = x;
    outY = y;
}

void FakeViewer::SetOffset(int32_t x, int32_t y) {
    offsetCalls.emplace_back(x, y);
    // A repeated offset is still noted above but causes no Invalidate.
    if (x == offsetX && y == offsetY)
        return;
    offsetX = x;
    offsetY = y;
    Invalidate();
}

}  // namespace OV::Host::Param::Testing
