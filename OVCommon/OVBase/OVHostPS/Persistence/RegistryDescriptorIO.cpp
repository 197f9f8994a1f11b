/*
 * Stores a parameter set in the host's descriptor registry and loads it back. Both directions
 * acquire the two suites, then hold one OwnedDescriptor: writing makes it, fills it through
 * EntryWriter and registers it, while reading has the registry supply it and runs EntryReader on
 * the entries the registry store takes. suitesMissing starts true in both and is cleared once the
 * registry has done its part, so an early return leaves the caller on its fallback path.
 */
#include "OVHostPS/Persistence/RegistryDescriptorIO.h"

#include "OVHostPS/AcquiredSuite.h"
#include "OVHostPS/HostCall.h"
#include "OVHostPS/Persistence/DescriptorCodes.h"
#include "OVHostPS/Persistence/DocumentResolution.h"
#include "OVHostPS/Persistence/EntryReader.h"
#include "OVHostPS/Persistence/EntryWriter.h"
#include "OVHostPS/Persistence/OwnedDescriptor.h"
#include "OVHostPS/Persistence/RegistryDescriptorReader.h"
#include "OVHostPS/Persistence/RegistryDescriptorWriter.h"

namespace OV::Host::PS {

namespace {

// The registry and descriptor suites, acquired in that order, released in reverse.
struct RegistrySuites {
    // descriptors is built from registry.Basic(), so registry must stay declared first: members
    // are initialized in declaration order, whatever the order here.
    explicit RegistrySuites(const FilterBasicSuite* basic)
        : registry(basic, FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION),
          descriptors(registry.Basic(), FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION) {}

    FilterResult Status() const { return registry ? descriptors.Status() : registry.Status(); }
    const FilterDescriptorRegistrySuite* Registry() const { return registry.As<FilterDescriptorRegistrySuite>(); }
    const FilterActionDescriptorSuite* Descriptors() const { return descriptors.As<FilterActionDescriptorSuite>(); }

    AcquiredSuite registry;
    AcquiredSuite descriptors;
};

}  // namespace

FilterResult RegistryDescriptorIO::WriteRegistryDescriptor(const Param::Parameters& set, const FilterBasicSuite* basic,
                                                           const char* key, bool& suitesMissing) {
    suitesMissing = true;
    if (!basic)
        return FILTER_ERR_HOST_CAPABILITY;
    RegistrySuites suites(basic);
    if (FilterResult status = suites.Status(); status != FILTER_OK)
        return status;
    // Declared after suites, so it is destroyed first and frees its descriptor while the suite is
    // still held.
    OwnedDescriptor descriptor(suites.Descriptors());
    if (FilterResult made = descriptor.Make(); made != FILTER_OK)
        return made;
    RegistryDescriptorWriter writer(suites.Descriptors(), descriptor.Get());
    FilterResult status = EntryWriter::WriteAll(set, writer, DescriptorCodes::Registry);
    if (status == FILTER_OK)
        status = HostCall::Locked(
            [&] { return suites.Registry()->registerDescriptor(key, descriptor.Get(), FilterBool(1)); });
    // Settings the registry did not take are kept nowhere unless the caller falls back.
    suitesMissing = status != FILTER_OK;
    return status;
}

FilterResult RegistryDescriptorIO::ReadRegistryDescriptor(Param::Parameters& set, const FilterBasicSuite* basic,
                                                          const char* key, bool& suitesMissing) {
    suitesMissing = true;
    if (!basic)
        return FILTER_ERR_HOST_CAPABILITY;
    RegistrySuites suites(basic);
    if (FilterResult status = suites.Status(); status != FILTER_OK)
        return status;
    OwnedDescriptor descriptor(suites.Descriptors());
    FilterResult status = HostCall::Locked([&] { return suites.Registry()->get(key, descriptor.Slot()); });
    // A lookup can succeed and still deliver no descriptor; that returns FILTER_OK with
    // suitesMissing true, so the caller must look at both.
    if (status != FILTER_OK || !descriptor.Get())
        return status;
    suitesMissing = false;
    double resolution = 72.0;
    FilterFourCC unit = 0;
    DocumentResolution::QueryDocumentResolution(basic, resolution, unit);
    RegistryDescriptorReader reader(suites.Descriptors(), descriptor.Get());
    // A failed read does not end the loop, so one absent key does not keep later entries from
    // loading; status is overwritten by each entry taken.
    for (Param::Param& entry : set.entries)
        if (DescriptorCodes::Takes(entry, DescriptorCodes::Registry))
            status = EntryReader::Read(entry, reader, DescriptorCodes::Registry, resolution);
    return status;
}

}  // namespace OV::Host::PS
