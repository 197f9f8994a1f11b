#include "Zindle/Dialog/WorkArea.h"

#include <wx/display.h>
#include <wx/window.h>

#include <algorithm>

namespace Zindle {

namespace {

int ShareOf(int side) { return static_cast<int>(side * WorkArea::kOpeningShare); }

}  // namespace

WorkArea WorkArea::Of(const wxWindow* window) {
    const int found = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return WorkArea(wxDisplay(found == wxNOT_FOUND ? 0u : unsigned(found)).GetClientArea());
}

wxSize WorkArea::Opening(const wxSize& minimum) const {
    return wxSize(std::clamp(minimum.x, ShareOf(area_.width), area_.width),
                  std::clamp(minimum.y, ShareOf(area_.height), area_.height));
}

wxSize WorkArea::Limit(const wxSize& size) const {
    return wxSize(std::min(ShareOf(area_.width), size.x), std::min(ShareOf(area_.height), size.y));
}

void WorkArea::Open(wxWindow& window) const { window.SetSize(Opening(window.GetMinSize())); }

wxRect WorkArea::Centred(const wxSize& size) const {
    return wxRect(area_.x + (area_.width - size.x) / 2, area_.y + (area_.height - size.y) / 2, size.x, size.y);
}

}  // namespace Zindle
