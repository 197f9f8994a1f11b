#pragma once

#include "OVHostPS/Persistence/DescriptorReader.h"

namespace OV::Host::PS {

// A descriptor of the action descriptor suite read key by key (a registered descriptor or an
// object inside one).
class RegistryDescriptorReader : public DescriptorReader {
public:
    RegistryDescriptorReader(const FilterActionDescriptorSuite* suite, FilterActionDescriptor descriptor);

    FilterResult GetInteger(FilterFourCC key, int32_t& value) override;
    FilterResult GetFloat(FilterFourCC key, double& value) override;
    FilterResult GetUnitFloat(FilterFourCC key, FilterFourCC& unit, double& value) override;
    FilterResult GetBoolean(FilterFourCC key, bool& value) override;
    // The text up to its terminating zero; FILTER_ERR_MEMORY when it cannot be held.
    FilterResult GetText(FilterFourCC key, std::optional<std::string>& text) override;
    FilterResult GetEnumerated(FilterFourCC key, FilterFourCC type, std::optional<FilterFourCC>& value) override;
    // An object of another class is skipped; the result is that of the last component read.
    FilterResult ReadObject(FilterFourCC key, FilterFourCC classType, std::span<const FilterFourCC> componentKeys,
                            const std::function<void()>& begin, const ComponentReader& readComponent) override;

private:
    const FilterActionDescriptorSuite* suite_;
    FilterActionDescriptor descriptor_;
};

}  // namespace OV::Host::PS
