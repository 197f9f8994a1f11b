#pragma once

#include <optional>
#include <string>

namespace OV::Host::System {

// Style bits of Alert.
enum AlertStyle : unsigned {
    kAlertOk = 0x0001,      // one button, OK
    kAlertYesNo = 0x0002,   // "Yes" (default) and "No"
    kAlertCancel = 0x0004,  // with kAlertOk or kAlertYesNo: a third button "Cancel"
    kAlertSave = 0x0080,    // default "Save" (with kAlertOk), alternate "Don't Save"
    kAlertRevert = 0x0100,  // default "Revert"
    kAlertWarning = 0x1000,
    kAlertCritical = 0x2000,
    kAlertCaution = 0x4000,  // warning, unless kAlertCautionOff is also set
    kAlertCautionOff = 0x8000
};

enum class AlertPanel { Informational, Warning, Critical };

// The buttons and panel a style asks for. An empty label means the button is absent; the
// default label "OK" is the system's own button.
struct AlertLayout {
    std::string defaultButton;
    std::string alternateButton;
    std::string otherButton;
    AlertPanel panel = AlertPanel::Informational;
};

// The layout of style, or none when the style names neither OK nor Yes/No.
std::optional<AlertLayout> AlertLayoutFor(unsigned style);

// Shows message (verbatim) under caption and returns 1 for the default button, 3 for the
// alternate, 2 for the other. The toolkit is started for the alert's time. A style without
// buttons shows nothing and answers 2; where the toolkit cannot start (no display) caption and
// message go to standard error and the answer is 2.
int Alert(const std::string& message, const std::string& caption, unsigned style);

}  // namespace OV::Host::System
