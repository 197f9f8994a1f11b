#pragma once

#include <functional>

class wxDialog;
class wxWindow;

namespace OV::Host::PS {

class Host;
class Parameters;

// Makes the dialog that edits set; parent is the window to centre on (none here).
using DialogFactory = std::function<wxDialog*(Host& host, Parameters& set, wxWindow* parent)>;

// Shows the factory's dialog modally, centred, with one more toolkit reference for its lifetime
// and the host held by the main thread while its event loop runs. True when it ended with OK.
// However it ends, the host is released, the dialog destroyed and the reference dropped.
bool RunDialog(Host& host, Parameters& set, const DialogFactory& factory);

}  // namespace OV::Host::PS
