#include "OVHostParam_wxUI/RunDialog.h"

#include "OVHostPS/Host.h"
#include "OVHostPS/UserError.h"
#include "OVHostSystem_wxUI/ToolkitReference.h"

#include <wx/dialog.h>

namespace OV::Host::PS {

namespace {

// The host held by the main thread while a dialog lives; released, then the dialog destroyed.
class HeldDialog {
public:
    explicit HeldDialog(Host& host) : host_(host) { host_.hostLock.MainHold(); }
    ~HeldDialog() {
        host_.hostLock.MainRelease();
        if (dialog)
            dialog->Destroy();
    }
    HeldDialog(const HeldDialog&) = delete;
    HeldDialog& operator=(const HeldDialog&) = delete;

    wxDialog* dialog = nullptr;

private:
    Host& host_;
};

}  // namespace

bool RunDialog(Host& host, Parameters& set, const DialogFactory& factory) {
    const System::ToolkitReference toolkit;
    if (!toolkit.Started())
        throw UserError("No display: the dialog cannot be shown");
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    HeldDialog held(host);
    held.dialog = factory(host, set, nullptr);
    held.dialog->Centre(wxBOTH);
    return held.dialog->ShowModal() == wxID_OK;
}

}  // namespace OV::Host::PS
