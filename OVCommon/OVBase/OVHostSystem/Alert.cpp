#include "OVHostSystem/Alert.h"

#include <iostream>

namespace OV::Host::System {

namespace {

AlertWindow installedWindow = nullptr;

// Warning outranks critical, and critical outranks caution: 0x3000 gives Warning, 0x6000 gives
// Critical. Caution alone (0x4000) gives Warning, and with its off bit (0xC000) Informational.
AlertPanel PanelFor(unsigned style) {
    const bool caution = (style & kAlertCaution) && !(style & kAlertCautionOff);
    if (!(style & (kAlertWarning | kAlertCritical)) && !caution)
        return AlertPanel::Informational;
    if ((style & kAlertCritical) && !(style & kAlertWarning))
        return AlertPanel::Critical;
    return AlertPanel::Warning;
}

}  // namespace

std::optional<AlertLayout> AlertLayoutFor(unsigned style) {
    AlertLayout layout;
    // Yes/No wins when both button bits are set. The bits below then replace single labels: 0x0085
    // ends as "Save", "Don't Save" and "Cancel", and 0x0082 as "Yes" and "Don't Save".
    if (style & kAlertYesNo) {
        layout.defaultButton = "Yes";
        layout.alternateButton = "No";
    } else if (style & kAlertOk) {
        layout.defaultButton = "OK";
    } else {
        return std::nullopt;
    }
    if (style & kAlertCancel)
        layout.otherButton = "Cancel";
    // Tested before save, so with both bits the default is "Revert" while the alternate still
    // becomes "Don't Save".
    if (style & kAlertRevert)
        layout.defaultButton = "Revert";
    else if ((style & kAlertOk) && (style & kAlertSave))
        layout.defaultButton = "Save";
    if (style & kAlertSave)
        layout.alternateButton = "Don't Save";
    layout.panel = PanelFor(style);
    return layout;
}

void SetAlertWindow(AlertWindow window) { installedWindow = window; }

int Alert(const std::string& message, const std::string& caption, unsigned style) {
    const auto layout = AlertLayoutFor(style);
    if (!layout)
        return kAnswerOther;
    if (installedWindow) {
        if (const auto answer = installedWindow(message, caption, *layout))
            return *answer;
    }
    std::cerr << caption << ": " << message << std::endl;
    return kAnswerOther;
}

}  // namespace OV::Host::System
