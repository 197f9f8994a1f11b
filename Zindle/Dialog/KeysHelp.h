#pragma once

#include <wx/string.h>

namespace Zindle {

// The bubble dialog's help, shown by F1 or the "?" button: the keys and mouse actions of the
// preview and the presets list, through the toolkit's translation lookup.
class KeysHelp {
public:
    static wxString Caption();
    static wxString Text();
};

}  // namespace Zindle
