#pragma once

#include "OVParam/Parameters.h"

class wxWindow;

namespace Zindle {

// The font dialog over the bubble's text font and colour. Not an undoable edit: the dialog's
// answer goes straight into the settings.
class FontChooser {
public:
    // Opens the font dialog on the settings' font and text colour; true when it ended with OK
    // and the chosen font and colour were stored.
    static bool Choose(wxWindow& parent, OV::Host::Param::Parameters& set);
};

}  // namespace Zindle
