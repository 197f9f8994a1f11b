#pragma once

#include "FilterAPI/FilterDescriptors.h"

namespace OV::Host::PS {

// A descriptor of the action descriptor suite that this code made or received, freed through
// the suite on destruction.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(const FilterActionDescriptorSuite* suite) : suite_(suite) {}
    ~OwnedDescriptor();
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    // Makes a new empty descriptor.
    FilterResult Make();
    // Where a suite call stores a descriptor it hands over.
    FilterActionDescriptor* Slot() { return &descriptor_; }
    FilterActionDescriptor Get() const { return descriptor_; }
    const FilterActionDescriptorSuite* Suite() const { return suite_; }

private:
    const FilterActionDescriptorSuite* suite_;
    FilterActionDescriptor descriptor_ = nullptr;
};

}  // namespace OV::Host::PS
