#pragma once

#include "OVHostPS/Host.h"
#include "Zindle/ZindlePlugin.h"

#include <string>

namespace Zindle {

// The bubble effect as a Photoshop filter: its About box and its dialog.
class ZindlePluginPS : public ZindlePlugin<OV::Host::PS::Host> {
public:
    // The name under which the host's registry keeps the last-used settings.
    static constexpr const char* kPluginName = "Orvane Zindle";

    void DoAbout() override;
    // The bubble dialog, run modally in the plug-in's windows; true when it ended with OK.
    bool ShowDialog(OV::Host::PS::Parameters& set) override;

    // The four lines of the About box.
    static std::string AboutText();
};

}  // namespace Zindle
