/*
 * Defines the record and lock pointers, null outside Dispatch's run of a selector.
 */
#include "OVHostPS/CurrentCall.h"

namespace OV::Host::PS {

FilterRecord* CurrentFilterRecord = nullptr;
HostLock* CurrentHostLock = nullptr;

}  // namespace OV::Host::PS
