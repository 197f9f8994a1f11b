#pragma once

#include "OVHostParam_wxUI/ViewerPanel.h"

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

}  // namespace OV::Host::Param::Testing
