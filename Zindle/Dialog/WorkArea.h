#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace Zindle {

// The part of a screen that windows may use (the screen less its panels and docks), and the
// window sizes that fit in it.
class WorkArea {
public:
    // The share of the work area that a window opens at, on each side, at most.
    static constexpr double kOpeningShare = 0.9;

    explicit WorkArea(const wxRect& area) : area_(area) {}
    // The work area of the screen that shows window, else of the first screen.
    static WorkArea Of(const wxWindow* window);

    const wxRect& Area() const { return area_; }
    // kOpeningShare of the area on each side, or more up to the whole area where minimum needs it.
    wxSize Opening(const wxSize& minimum) const;
    // size, each side made no larger than kOpeningShare of the area.
    wxSize Limit(const wxSize& size) const;
    // A rectangle of that size in the middle of the area.
    wxRect Centred(const wxSize& size) const;
    // Gives window its opening size here, from the least size its layout needs.
    void Open(wxWindow& window) const;

private:
    wxRect area_;
};

}  // namespace Zindle
