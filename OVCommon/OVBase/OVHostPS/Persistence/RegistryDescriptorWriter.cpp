/*
 * Fills one suite descriptor, the scalar puts each being a single suite call under
 * HostCall::Locked whose result is returned unchanged. PutObject builds a nested descriptor first:
 * it makes one, lets the caller's filler write to it through a second writer of this class, and
 * then puts it under the key.
 */
#include "OVHostPS/Persistence/RegistryDescriptorWriter.h"

#include "OVHostPS/HostCall.h"
#include "OVHostPS/Persistence/OwnedDescriptor.h"

namespace OV::Host::PS {

RegistryDescriptorWriter::RegistryDescriptorWriter(const FilterActionDescriptorSuite* suite,
                                                   FilterActionDescriptor descriptor)
    : suite_(suite), descriptor_(descriptor) {}

FilterResult RegistryDescriptorWriter::PutInteger(FilterFourCC key, int32_t value) {
    return HostCall::Locked([&] { return suite_->putInteger(descriptor_, key, value); });
}

FilterResult RegistryDescriptorWriter::PutFloat(FilterFourCC key, double value) {
    return HostCall::Locked([&] { return suite_->putFloat(descriptor_, key, value); });
}

FilterResult RegistryDescriptorWriter::PutUnitFloat(FilterFourCC key, FilterFourCC unit, double value) {
    return HostCall::Locked([&] { return suite_->putUnitFloat(descriptor_, key, unit, value); });
}

FilterResult RegistryDescriptorWriter::PutBoolean(FilterFourCC key, bool value) {
    return HostCall::Locked([&] { return suite_->putBoolean(descriptor_, key, FilterBool(value)); });
}

FilterResult RegistryDescriptorWriter::PutText(FilterFourCC key, const std::string& text) {
    // The suite sees the text up to its first zero byte, since c_str() passes no length.
    return HostCall::Locked([&] { return suite_->putString(descriptor_, key, text.c_str()); });
}

FilterResult RegistryDescriptorWriter::PutEnumerated(FilterFourCC key, FilterFourCC type, FilterFourCC value) {
    return HostCall::Locked([&] { return suite_->putEnumerated(descriptor_, key, type, value); });
}

FilterResult RegistryDescriptorWriter::PutObject(FilterFourCC key, FilterFourCC classType, const Filler& fill) {
    OwnedDescriptor object(suite_);
    if (FilterResult made = object.Make(); made != FILTER_OK)
        return made;
    RegistryDescriptorWriter nested(suite_, object.Get());
    // A failed fill returns before putObject, so the parent never receives a half-filled object;
    // the nested descriptor is freed on this path too.
    if (FilterResult filled = fill(nested); filled != FILTER_OK)
        return filled;
    // Must follow the fill: the suite takes a copy, so components put into object later would not
    // reach the parent.
    return HostCall::Locked([&] { return suite_->putObject(descriptor_, key, classType, object.Get()); });
}

}  // namespace OV::Host::PS
