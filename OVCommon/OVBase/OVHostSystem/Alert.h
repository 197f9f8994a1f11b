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

// The answers of an alert: the button that ended it.
enum AlertAnswer : int { kAnswerDefault = 1, kAnswerOther = 2, kAnswerAlternate = 3 };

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

// Shows an alert in a window and returns the answer of the button that ended it (as Alert
// does); none when no window can be shown (no display, say).
using AlertWindow = std::optional<int> (*)(const std::string& message, const std::string& caption,
                                           const AlertLayout& layout);

// The window in which Alert shows every later alert of this module; null (as at the start) sends
// them all to standard error. This layer has no toolkit: the code that links one installs it.
void SetAlertWindow(AlertWindow window);

// Shows message (verbatim) under caption in the alert window and returns 1 for the default
// button, 3 for the alternate, 2 for the other. A style without buttons shows nothing and
// answers 2; without an alert window, or where it cannot show one (no display), caption and
// message go to standard error and the answer is 2.
int Alert(const std::string& message, const std::string& caption, unsigned style);

}  // namespace OV::Host::System
