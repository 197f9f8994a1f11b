#include "OVHostPS/Host.h"
#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "OVHostParam_wxUI/RunDialog.h"
#include "OVHostSystem_wxUI/AlertDialog.h"
#include "Zindle/Dialog/MakeBubbleDialog.h"
#include "Zindle/Windows/CallScope.h"
#include "Zindle/WindowsCall/WindowsCall.h"
#include "Zindle/WindowsCall/WindowsOutcome.h"

#include <stdexcept>

namespace Zindle {
namespace {

// The bubble dialog over the module's host object (whose virtual functions run the module's
// code, WindowsCall.h), run modally; true when it ended with OK. Colour swatches show gray on a
// gray document.
bool ShowDialog(const WindowsCall& call) {
    OV::Host::Param::ColorButton::grayDocument = call.host->IsGrayDocument();
    const WindowsTextLayout& layout = *call.textLayout;
    return OV::Host::PS::RunDialog(
        *call.host, *call.set, [&layout](OV::Host::PS::Host& host, OV::Host::PS::Parameters& edited, wxWindow* parent) {
            return MakeBubbleDialog(host, edited, parent, layout);
        });
}

void ShowAlert(WindowsCall& call) {
    const auto answer = OV::Host::System::ShowAlertDialog(*call.message, *call.caption, *call.alertLayout);
    call.answer = answer.value_or(0);
    call.status = answer ? WindowsStatus::Done : WindowsStatus::NotShown;
}

void Answer(WindowsCall& call) {
    switch (call.request) {
    case WindowsRequest::Dialog:
        call.answer = ShowDialog(call) ? 1 : 0;
        call.status = WindowsStatus::Done;
        return;
    case WindowsRequest::Alert:
        ShowAlert(call);
        return;
    }
    throw std::invalid_argument("The plug-in's windows know no such request");
}

}  // namespace
}  // namespace Zindle

// The windows object's one entry (WindowsCall.h): answers the module's request with the
// module's current call, and stores whatever ends it in the call, so no exception leaves.
extern "C" __attribute__((visibility("default"))) void ZindleWindowsMain(Zindle::WindowsCall* call) noexcept {
    try {
        const Zindle::CallScope scope(*call);
        Zindle::Answer(*call);
    } catch (...) {
        Zindle::WindowsOutcome::Catch(*call);
    }
}
