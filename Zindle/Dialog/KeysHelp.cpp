#include "Zindle/Dialog/KeysHelp.h"

#include <wx/intl.h>

namespace Zindle {

wxString KeysHelp::Caption() { return _("Keys and Mouse"); }

wxString KeysHelp::Text() {
    return _(
        "In the preview:\n"
        "Drag the box to move the balloon, a corner handle to size it.\n"
        "Click outside the box to aim the balloon's pointer there.\n"
        "Hold Space and drag to pan.\n"
        "Ctrl++ and Ctrl+- (or the mouse wheel) zoom in and out; Ctrl+0 or Ctrl+R fits.\n"
        "Ctrl+Z undoes, Ctrl+Shift+Z redoes.\n"
        "Ctrl+F shows the preview full screen and back; Escape leaves it.\n"
        "While Caps Lock is on, the preview is not refreshed.\n"
        "Right-click for the menu of these commands.\n"
        "\n"
        "In the presets list:\n"
        "Double-click a preset to apply it; Ctrl+Backspace deletes the selected one.\n"
        "\n"
        "Return ends the dialog with OK, Escape with Cancel.");
}

}  // namespace Zindle
