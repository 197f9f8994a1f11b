#pragma once

#include "OVHostPS/Persistence/DescriptorWriter.h"

namespace OV::Host::PS {

// A descriptor of the action descriptor suite being filled for the descriptor registry.
// Texts are put zero-terminated; nested objects are made, put (the suite copies them) and freed.
class RegistryDescriptorWriter : public DescriptorWriter {
public:
    RegistryDescriptorWriter(const FilterActionDescriptorSuite* suite, FilterActionDescriptor descriptor);

    FilterResult PutInteger(FilterFourCC key, int32_t value) override;
    FilterResult PutFloat(FilterFourCC key, double value) override;
    FilterResult PutUnitFloat(FilterFourCC key, FilterFourCC unit, double value) override;
    FilterResult PutBoolean(FilterFourCC key, bool value) override;
    FilterResult PutText(FilterFourCC key, const std::string& text) override;
    FilterResult PutEnumerated(FilterFourCC key, FilterFourCC type, FilterFourCC value) override;
    FilterResult PutObject(FilterFourCC key, FilterFourCC classType, const Filler& fill) override;

private:
    const FilterActionDescriptorSuite* suite_;
    FilterActionDescriptor descriptor_;
};

}  // namespace OV::Host::PS
