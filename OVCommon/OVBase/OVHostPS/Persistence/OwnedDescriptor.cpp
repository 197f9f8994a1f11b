/*
 * Makes and frees one suite descriptor, running both calls through HostCall::Locked and skipping
 * the free while the handle is null.
 */
#include "OVHostPS/Persistence/OwnedDescriptor.h"

#include "OVHostPS/HostCall.h"

namespace OV::Host::PS {

OwnedDescriptor::~OwnedDescriptor() {
    if (descriptor_)
        HostCall::Locked([&] { return suite_->free(descriptor_); });
}

FilterResult OwnedDescriptor::Make() {
    return HostCall::Locked([&] { return suite_->make(&descriptor_); });
}

}  // namespace OV::Host::PS
