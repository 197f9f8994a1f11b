#pragma once

#include "OVHostParam_wxUI/ViewerPanel.h"

#include <wx/frame.h>
#include <wx/image.h>

#include <string>

namespace OV::Host::Param::Testing {

// The panel with its protected state in view, counting its paints.
class CountingPanel : public ViewerPanel {
public:
    using ViewerPanel::capsShown;
    using ViewerPanel::ViewerPanel;

    void Paint(wxDC& dc) override {
        ++paints;
        ViewerPanel::Paint(dc);
    }

    int paints = 0;
};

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
    // What the screen shows of the panel, saved as name.png in $ZINDLE_SCREENSHOT_DIR when set.
    wxImage Screenshot(const std::string& name) const;

    CountingPanel* panel;
    bool fullScreen = false;
};

// Lets the toolkit deliver what is pending (paints, idle events, input) for a moment.
void PumpEvents();

}  // namespace OV::Host::Param::Testing
