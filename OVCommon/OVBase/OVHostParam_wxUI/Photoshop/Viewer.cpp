#include "OVHostParam_wxUI/Photoshop/Viewer.h"

#include "OVHostParam/ViewerWindow.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <memory>

namespace OV::Host::PS {

Viewer::Viewer(Host* viewerHost, Parameters* params) : OV::Host::Param::Viewer<Host>(viewerHost, params) {
    useContentScale = viewerHost->IsHighResolutionDisplay();
}

void Viewer::ServiceHost() {}

void Viewer::UpdatePreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    int32_t status = 0;
    PreviewInLogicalUnits(x, y, width, height, nullptr, false, status, PanelScale());
}

void Viewer::DrawPreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height, wxDC& dc, int32_t& status) {
    const std::unique_ptr<wxGraphicsContext> graphics(
        wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromUnknownDC(dc));
    // The host's display draws into the panel's native context, inside the logical rectangle.
    FilterDisplayContext context{graphics ? graphics->GetNativeContext() : nullptr,
                                 OV::Host::PS::RectMath::FromOrigin(x, y, width, height)};
    PreviewInLogicalUnits(x, y, width, height, &context, true, status, PanelScale());
}

double Viewer::PanelScale() const { return panel != nullptr ? panel->ContentScaleFactor() : 1.0; }

}  // namespace OV::Host::PS
