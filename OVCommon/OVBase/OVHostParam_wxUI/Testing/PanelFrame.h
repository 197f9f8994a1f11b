#pragma once

#include "OVHostParam_wxUI/Testing/CountingPanel.h"

#include <wx/frame.h>
#include <wx/image.h>

#include <string>

namespace OV::Host::Param::Testing {

// Lets the toolkit deliver what is pending (paints, idle events, input) for a moment.
void PumpEvents();

// The current test's place among all the tests of the program, counted from 0.
int TestOrdinal();
// The place of the current test's window on the screen, apart from those of the other tests.
wxPoint TestSlot();

// What the display shows of window, read from its top-level window's own pixels; saved as
// name.png in $ZINDLE_SCREENSHOT_DIR when that is set.
wxImage Screenshot(const wxWindow& window, const std::string& name);

// A plain top-level window whose whole client area is one viewer panel of the given size. Its
// full-screen state is a flag, so that no window covers the shared screen. Each test of a
// program gets a place of its own on the screen, so windows of tests that run at the same time
// on one display do not overlap.
class PanelFrame : public wxFrame {
public:
    explicit PanelFrame(wxSize panelSize);

    bool IsFullScreen() const override { return fullScreen; }

    // Repaints the panel and waits until the screen shows it.
    void Repaint();
    // What the display shows of the panel (see the free Screenshot).
    wxImage Screenshot(const std::string& name) const { return Testing::Screenshot(*panel, name); }

    CountingPanel* panel;
    bool fullScreen = false;
};

}  // namespace OV::Host::Param::Testing
