#pragma once

#include "Zindle/Dialog/ZindleUIBase.h"

#include <wx/string.h>

class wxDialog;
class wxWindow;

namespace OV::Host::PS {
class Host;
class Parameters;
}  // namespace OV::Host::PS

namespace Zindle {

// The bubble dialog over host's set, opened at the size of the screen's work area and
// maximised, with the presets folder beside the bundle listed, counting the words that do not
// fit in layout, the effect's layout of the text: what the dialog runner's factory makes.
wxDialog* MakeBubbleDialog(OV::Host::PS::Host& host, OV::Host::PS::Parameters& set, wxWindow* parent,
                           ZindleUIBase::TextLayout layout);

// The folder that holds the plug-in's bundle, with a trailing "/"; empty when the module lies in
// no bundle.
wxString PluginFolder();
// PluginFolder() + "Presets/".
wxString PresetsFolder();

}  // namespace Zindle
