#include "Zindle/Photoshop/ZindlePluginPS.h"

#include "OVHostSystem/Alert.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr size_t kAboutBufferSize = 2048;

// Most of the toolkit's first start in a process goes into GTK setting up OpenGL for the
// display it opens. The plug-in draws with cairo and shows no OpenGL view, so while the toolkit
// starts, GDK is told to leave OpenGL off, unless the user chose a setting of their own. GDK
// reads it only when it starts; the environment is as it was once the toolkit runs.
class OpenGLLeftOff {
public:
    OpenGLLeftOff() : set_(!std::getenv(kVariable) && setenv(kVariable, "disable", 0) == 0) {}
    ~OpenGLLeftOff() {
        if (set_)
            unsetenv(kVariable);
    }
    OpenGLLeftOff(const OpenGLLeftOff&) = delete;
    OpenGLLeftOff& operator=(const OpenGLLeftOff&) = delete;

private:
    static constexpr const char* kVariable = "GDK_GL";
    bool set_;
};

}  // namespace

// The toolkit's own complaint about a missing display stays quiet: the stages report it.
ZindlePluginPS::ZindlePluginPS() {
    const wxLogNull quiet;
    const OpenGLLeftOff openGL;
    wxInitialize();
}

ZindlePluginPS::~ZindlePluginPS() {
    wxUninitialize();
}

bool ZindlePluginPS::ToolkitStarted() {
    return wxTheApp && wxTheApp->IsGUI();
}

std::string ZindlePluginPS::AboutText() {
    char text[kAboutBufferSize];
    std::snprintf(text, sizeof text, "%s\n%s\n\n%s", "Zindle 1.0.5", "by Orvane",
                  "TODO: About text goes here...");
    return text;
}

void ZindlePluginPS::DoAbout() {
    OV::Host::System::Alert(AboutText(), "Zindle", OV::Host::System::kAlertOk);
}

bool ZindlePluginPS::ShowDialog(OV::Host::PS::Parameters&) {
    throw std::runtime_error("the dialog is not available in this build");
}
