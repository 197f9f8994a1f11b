#include "Zindle/Photoshop/ZindlePluginPS.h"

#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "OVHostParam_wxUI/RunDialog.h"
#include "OVHostSystem/Alert.h"
#include "Zindle/Dialog/MakeBubbleDialog.h"
#include "ZindleVersion.h"

#include <cstdio>

namespace {

constexpr size_t kAboutBufferSize = 2048;

}  // namespace

std::string ZindlePluginPS::AboutText() {
    char text[kAboutBufferSize];
    std::snprintf(text, sizeof text, "Zindle %s\n%s\n\n%s", kZindleVersion, "by Orvane",
                  "TODO: About text goes here...");
    return text;
}

void ZindlePluginPS::DoAbout() { OV::Host::System::Alert(AboutText(), "Zindle", OV::Host::System::kAlertOk); }

bool ZindlePluginPS::ShowDialog(OV::Host::PS::Parameters& set) {
    OV::Host::Param::ColorButton::grayDocument = IsGrayDocument();
    // The dialog counts the words that do not fit in the layout this effect's renderer keeps.
    const auto layout = [this](const BubbleSettings& settings) -> const BubbleText& { return TextOf(settings); };
    return OV::Host::PS::RunDialog(
        *this, set, [&layout](OV::Host::PS::Host& host, OV::Host::PS::Parameters& edited, wxWindow* parent) {
            return MakeBubbleDialog(host, edited, parent, layout);
        });
}
