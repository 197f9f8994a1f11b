#include "Zindle/Photoshop/ZindlePluginPS.h"

#include "OVHostSystem/Alert.h"
#include "ZindleVersion.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr size_t kAboutBufferSize = 2048;

}  // namespace

// The toolkit's own complaint about a missing display stays quiet: the stages report it.
ZindlePluginPS::ZindlePluginPS() {
    const wxLogNull quiet;
    wxInitialize();
}

ZindlePluginPS::~ZindlePluginPS() { wxUninitialize(); }

bool ZindlePluginPS::ToolkitStarted() { return wxTheApp && wxTheApp->IsGUI(); }

std::string ZindlePluginPS::AboutText() {
    char text[kAboutBufferSize];
    std::snprintf(text, sizeof text, "Zindle %s\n%s\n\n%s", kZindleVersion, "by Orvane",
                  "TODO: About text goes here...");
    return text;
}

void ZindlePluginPS::DoAbout() { OV::Host::System::Alert(AboutText(), "Zindle", OV::Host::System::kAlertOk); }

bool ZindlePluginPS::ShowDialog(OV::Host::PS::Parameters&) {
    throw std::runtime_error("the dialog is not available in this build");
}
