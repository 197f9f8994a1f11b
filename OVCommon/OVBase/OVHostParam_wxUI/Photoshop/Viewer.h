#pragma once

#include "OVHostPS/Host.h"
#include "OVHostParam/Viewer.h"

namespace OV::Host::PS {

class Parameters;

// Over the toolkit-free model OV::Host::Param::Viewer<HOST> (OVHostParam/Viewer.h).
// The viewer under the Photoshop host: the preview entry points of the panel, which convert the
// panel's logical units and hand the panel's native graphics context to the host's display.
class Viewer : public OV::Host::Param::Viewer<Host> {
public:
    // Previews params (the dialog's set, borrowed) of host; useContentScale follows the host's
    // high-resolution answer.
    Viewer(Host* viewerHost, Parameters* params);

    void ServiceHost() override;
    void UpdatePreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
    void DrawPreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height, wxDC& dc, int32_t& status) override;

private:
    // The panel's content scale factor (1 without a panel).
    double PanelScale() const;
};

}  // namespace OV::Host::PS
