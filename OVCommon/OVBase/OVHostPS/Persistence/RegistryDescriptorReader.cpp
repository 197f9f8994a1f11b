/*
 * Reads typed values from a suite descriptor, with the host calls going through HostCall. Where a
 * result needs converting or checking, it lands in a local first and reaches the caller on
 * success. ReadObject opens a nested descriptor and passes a second reader of this class to the
 * caller's component callback. FILTER_OK does not always mean a value was delivered: an enumerated
 * value of another type or an object of another class is passed over with the status unchanged.
 */
#include "OVHostPS/Persistence/RegistryDescriptorReader.h"

#include "OVHostPS/HostCall.h"
#include "OVHostPS/Persistence/OwnedDescriptor.h"

#include <limits>
#include <new>

namespace OV::Host::PS {

// Borrows the descriptor: nothing here frees it, so its owner must outlive the reader.
RegistryDescriptorReader::RegistryDescriptorReader(const FilterActionDescriptorSuite* suite,
                                                   FilterActionDescriptor descriptor)
    : suite_(suite), descriptor_(descriptor) {}

FilterResult RegistryDescriptorReader::GetInteger(FilterFourCC key, int32_t& value) {
    return HostCall::LockedGet(value, [&](int32_t* out) { return suite_->getInteger(descriptor_, key, out); });
}

FilterResult RegistryDescriptorReader::GetFloat(FilterFourCC key, double& value) {
    return HostCall::LockedGet(value, [&](double* out) { return suite_->getFloat(descriptor_, key, out); });
}

FilterResult RegistryDescriptorReader::GetUnitFloat(FilterFourCC key, FilterFourCC& unit, double& value) {
    FilterFourCC deliveredUnit = 0;
    double delivered = 0.0;
    FilterResult status =
        HostCall::Locked([&] { return suite_->getUnitFloat(descriptor_, key, &deliveredUnit, &delivered); });
    if (status == FILTER_OK) {
        unit = deliveredUnit;
        value = delivered;
    }
    return status;
}

FilterResult RegistryDescriptorReader::GetBoolean(FilterFourCC key, bool& value) {
    FilterBool delivered = 0;
    FilterResult status =
        HostCall::LockedGet(delivered, [&](FilterBool* out) { return suite_->getBoolean(descriptor_, key, out); });
    if (status == FILTER_OK)
        value = delivered != 0;
    return status;
}

FilterResult RegistryDescriptorReader::GetText(FilterFourCC key, std::optional<std::string>& text) {
    uint32_t length = 0;
    FilterResult status =
        HostCall::LockedGet(length, [&](uint32_t* out) { return suite_->getStringLength(descriptor_, key, out); });
    if (status != FILTER_OK)
        return status;
    // The buffer needs length + 1 bytes, which would wrap to 0 in uint32_t at the largest length.
    if (length == std::numeric_limits<uint32_t>::max())
        return FILTER_ERR_MEMORY;
    std::string buffer;
    try {
        buffer.assign(size_t(length) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return FILTER_ERR_MEMORY;
    }
    status = HostCall::Locked([&] { return suite_->getString(descriptor_, key, buffer.data(), length + 1); });
    if (status == FILTER_OK) {
        // Drops the terminating zero from the string: "hello" has length 5, uses a buffer of 6 and
        // is cut back to 5.
        buffer.resize(buffer.find('\0'));
        text = std::move(buffer);
    }
    return status;
}

FilterResult RegistryDescriptorReader::GetEnumerated(FilterFourCC key, FilterFourCC type,
                                                     std::optional<FilterFourCC>& value) {
    FilterFourCC deliveredType = 0;
    FilterFourCC delivered = 0;
    FilterResult status =
        HostCall::Locked([&] { return suite_->getEnumerated(descriptor_, key, &deliveredType, &delivered); });
    if (status == FILTER_OK && deliveredType == type)
        value = delivered;
    return status;
}

FilterResult RegistryDescriptorReader::ReadObject(FilterFourCC key, FilterFourCC classType,
                                                  std::span<const FilterFourCC> componentKeys,
                                                  const std::function<void()>& begin,
                                                  const ComponentReader& readComponent) {
    // Owns the object once the suite fills the slot, so a wrong class or a throwing callback still
    // frees it.
    OwnedDescriptor object(suite_);
    FilterFourCC deliveredClass = 0;
    FilterResult status =
        HostCall::Locked([&] { return suite_->getObject(descriptor_, key, &deliveredClass, object.Slot()); });
    if (status != FILTER_OK || deliveredClass != classType || !object.Get())
        return status;
    // Runs once the object is known to be usable and before the first component, so the caller can
    // prepare for the components.
    begin();
    RegistryDescriptorReader nested(suite_, object.Get());
    // A failing component does not stop the others; with no component keys the status of getObject
    // stands.
    for (size_t index = 0; index < componentKeys.size(); ++index)
        status = readComponent(index, nested);
    return status;
}

}  // namespace OV::Host::PS
