#pragma once

#include "OVHostSystem/Alert.h"

#include <optional>
#include <string>

namespace OV::Host::System {

// The alert window of the toolkit: message under caption in the toolkit's message dialog with
// the layout's buttons, the toolkit started for the dialog's time. The answer of the button
// that ended it; none when the toolkit cannot start (no display).
std::optional<int> ShowAlertDialog(const std::string& message, const std::string& caption, const AlertLayout& layout);

}  // namespace OV::Host::System
