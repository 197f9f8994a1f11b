#pragma once

#include "OVHostSystem/Thread.h"

namespace OV::Host::System {

// The platform's base of every host object. It carries no state of its own.
// Not the Photoshop host object OV::Host::PS::Host (OVHostPS/Host.h), which derives from it.
class Host : public Thread {};

}  // namespace OV::Host::System
