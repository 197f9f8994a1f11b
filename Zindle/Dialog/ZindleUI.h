#pragma once

#include "OVHostParam_wxUI/Validators/BindParam.h"
#include "OVHostParam_wxUI/Validators/ValidatedControl.h"
#include "Zindle/Dialog/BubbleDialogLayout.h"
#include "Zindle/Dialog/ZindleUIBase.h"
#include "Zindle/Preview/ImagePreview.h"

namespace Zindle {

// The bubble dialog as the user sees it: ZindleUIBase with the viewer that previews the
// dialog's settings over the host, wired to the preview panel and the zoom field. The
// viewer's zoom entry is not a setting: it is bound under an identifier outside the settings.
template <class HOST, class VIEWER>
class ZindleUI : public ZindleUIBase {
public:
    static constexpr uint64_t kZoomIndex = 1000000;

    template <class PARAMETERS>
    ZindleUI(PARAMETERS* set, HOST* dialogHost, wxWindow* parent, wxWindowID id, const wxString& title,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxDEFAULT_DIALOG_STYLE)
        : ZindleUIBase(set, parent, id, title, pos, size, style),
          host(dialogHost),
          viewer(dialogHost, set),
          zoomControl(*FindWindow(BubbleDialogLayout::kZoomField)) {
        auto* preview = Preview();
        preview->SetViewer(&viewer);
        viewer.panel = preview;
        viewer.zoomControls = {&zoomControl, nullptr};
        OV::Host::Param::BindParam(&viewer.zoomParam, kZoomIndex, FindWindow(BubbleDialogLayout::kZoomField));
    }

    // The panel lets go of the viewer before the viewer goes, ahead of the windows.
    ~ZindleUI() override {
        Preview()->SetViewer(nullptr);
        viewer.panel = nullptr;
    }

    OV::Host::Param::ViewerBase& GetViewer() override { return viewer; }

protected:
    HOST* host;
    VIEWER viewer;

private:
    ImagePreview* Preview() { return static_cast<ImagePreview*>(FindWindow(BubbleDialogLayout::kPreview)); }

    OV::Host::Param::ValidatedControl zoomControl;
};

}  // namespace Zindle
