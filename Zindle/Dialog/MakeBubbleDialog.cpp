#include "Zindle/Dialog/MakeBubbleDialog.h"

#include "OVHostParam_wxUI/Photoshop/Viewer.h"
#include "OVHostSystem/Bundle.h"
#include "Zindle/Dialog/WorkArea.h"
#include "Zindle/Dialog/ZindleUI.h"

#include <wx/intl.h>

#include <utility>

namespace Zindle {

wxString PluginFolder() {
    const auto bundle = OV::Host::System::Bundle::OfThisModule();
    if (!bundle)
        return wxString();
    // wxConvFileName decodes the path as file names are encoded, so folders with non-ASCII names
    // survive.
    return wxString(bundle->Folder().c_str(), *wxConvFileName) + "/";
}

// Without a bundle this is the relative path "Presets/".
wxString PresetsFolder() { return PluginFolder() + "Presets/"; }

wxDialog* MakeBubbleDialog(OV::Host::PS::Host& host, OV::Host::PS::Parameters& set, wxWindow* parent,
                           ZindleUIBase::TextLayout layout) {
    auto* dialog = new ZindleUI<OV::Host::PS::Host, OV::Host::PS::Viewer>(&set, &host, parent, wxID_ANY, _("Zindle"),
                                                                          wxDefaultPosition, wxDefaultSize,
                                                                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog->SetTextLayout(std::move(layout));
    dialog->SetPresetFolder(PresetsFolder());
    // Where the window manager does not maximise (or the user restores the window), the
    // dialog still opens large, its preview taking the height the controls leave.
    WorkArea::Of(parent).Open(*dialog);
    dialog->Maximize(true);
    return dialog;
}

}  // namespace Zindle
