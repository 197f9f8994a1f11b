#pragma once

#include "FilterAPI/FilterRecord.h"

namespace OV::Host::PS {

class HostLock;

// Valid only while a selector call is dispatched, null otherwise: for code that has no host
// object at hand. The host calls the plug-in on one thread, one call at a time.
extern FilterRecord* CurrentFilterRecord;
extern HostLock* CurrentHostLock;

}  // namespace OV::Host::PS
