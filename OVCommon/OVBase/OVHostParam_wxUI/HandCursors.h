#pragma once

#include <wx/cursor.h>

namespace OV::Host::Param {

// The open and the closed hand of panning. The toolkit's GTK port gives both stock names the
// same pointing hand, so the two are drawn here; make them while the toolkit runs.
wxCursor OpenHandCursor();
wxCursor ClosedHandCursor();

}  // namespace OV::Host::Param
