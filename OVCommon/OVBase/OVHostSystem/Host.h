#pragma once

#include "OVHostSystem/Thread.h"

namespace OV::Host::System {

// The platform's base of every host object. It carries no state of its own.
class Host : public Thread {};

}  // namespace OV::Host::System
