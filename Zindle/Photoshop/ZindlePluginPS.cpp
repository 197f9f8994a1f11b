#include "Zindle/Photoshop/ZindlePluginPS.h"

#include "OVHostSystem/Alert.h"
#include "Zindle/Photoshop/PluginWindows.h"
#include "ZindleVersion.h"

#include <cstdio>

namespace Zindle {

namespace {

constexpr size_t kAboutBufferSize = 2048;

}  // namespace

std::string ZindlePluginPS::AboutText() {
    // snprintf cuts a longer text to 2047 characters and still terminates it.
    char text[kAboutBufferSize];
    std::snprintf(text, sizeof text, "Zindle %s\n%s\n\n%s", kZindleVersion, "by Orvane",
                  "TODO: About text goes here...");
    return text;
}

void ZindlePluginPS::DoAbout() { OV::Host::System::Alert(AboutText(), "Zindle", OV::Host::System::kAlertOk); }

bool ZindlePluginPS::ShowDialog(OV::Host::PS::Parameters& set) {
    // The dialog counts the words that do not fit in the layout this effect's renderer keeps.
    const WindowsTextLayout layout = [this](const BubbleSettings& settings) -> const BubbleText& {
        return TextOf(settings);
    };
    return PluginWindows::ShowDialog(*this, set, layout);
}

}  // namespace Zindle
