#include "OVHostSystem_wxUI/ToolkitReference.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

namespace OV::Host::System {

namespace {

// The toolkit's own complaint about a missing display stays quiet: the caller reports it.
bool Start() {
    const wxLogNull quiet;
    return wxInitialize() && wxTheApp && wxTheApp->IsGUI();
}

}  // namespace

ToolkitReference::ToolkitReference() : started_(Start()) {}

ToolkitReference::~ToolkitReference() { wxUninitialize(); }

}  // namespace OV::Host::System
