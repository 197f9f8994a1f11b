#pragma once

namespace OV::Host::System {

// The platform's thread base of the host object. It carries no state of its own.
class Thread {};

}  // namespace OV::Host::System
