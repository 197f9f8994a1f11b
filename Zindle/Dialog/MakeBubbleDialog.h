#pragma once

#include <wx/string.h>

class wxDialog;
class wxWindow;

namespace OV::Host::PS {
class Host;
class Parameters;
}  // namespace OV::Host::PS

// The bubble dialog over host's set, maximised, with the presets folder beside the bundle
// listed: the factory the dialog runner shows.
wxDialog* MakeBubbleDialog(OV::Host::PS::Host& host, OV::Host::PS::Parameters& set, wxWindow* parent);

// The folder that holds the plug-in's bundle, with a trailing "/"; empty when the module lies in
// no bundle.
wxString PluginFolder();
// PluginFolder() + "Presets/".
wxString PresetsFolder();
