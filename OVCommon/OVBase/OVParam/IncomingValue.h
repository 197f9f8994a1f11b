#pragma once

#include "OVParam/ParamValue.h"

namespace OV::Host::Param {

class Param;

// The one rule for a value that comes into an entry from outside the running dialog (a preset
// file, a recorded action, a parameter block, the registry, the preferences): a number is
// limited to the entry's range (a choice to its items; an entry whose range has equal ends has
// none), a colour's components to 0..1, as the dialog's own controls limit them; a number that
// is not finite is refused, and the entry keeps the value it had. So no stored file can put a value into the settings
// that the plug-in then cannot draw with or write back.
class IncomingValue {
public:
    // Settles the value a reader has just written into entry; before is the value it had.
    // False when the value was refused and before put back.
    static bool Settle(Param& entry, const ParamValue& before);
};

}  // namespace OV::Host::Param
