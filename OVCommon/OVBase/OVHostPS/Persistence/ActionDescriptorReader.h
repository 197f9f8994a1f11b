#pragma once

#include "OVHostPS/Persistence/DescriptorReader.h"

#include "FilterAPI/FilterServices.h"

#include <vector>

namespace OV::Host::PS {

// An open read descriptor of the host's read procedures. The host delivers the keys in their
// recorded order; every get reads the value of the current key. Handles the host hands over
// (texts, nested objects) are disposed through the handle services.
class ActionDescriptorReader : public DescriptorReader {
public:
    ActionDescriptorReader(const FilterReadDescriptorProcs* procs, FilterReadDescriptor token,
                           const FilterHandleProcs* handles);

    // Opens descriptor expecting keys (a 0 is appended); null when the host cannot.
    static FilterReadDescriptor Open(const FilterReadDescriptorProcs* procs, FilterHandle descriptor,
                                     std::vector<FilterFourCC> keys);
    // Ends reading: 0, or the first error a get reported.
    FilterResult Close();
    // Moves to the next key; false at the end.
    bool NextKey(FilterFourCC& key);

    FilterResult GetInteger(FilterFourCC key, int32_t& value) override;
    FilterResult GetFloat(FilterFourCC key, double& value) override;
    FilterResult GetUnitFloat(FilterFourCC key, FilterFourCC& unit, double& value) override;
    FilterResult GetBoolean(FilterFourCC key, bool& value) override;
    // An empty handle gives an empty text, one that cannot be locked none; FILTER_ERR_MEMORY
    // when the text cannot be held.
    FilterResult GetText(FilterFourCC key, std::optional<std::string>& text) override;
    // The host names no type for a played-back enumeration: every value is taken.
    FilterResult GetEnumerated(FilterFourCC key, FilterFourCC type, std::optional<FilterFourCC>& value) override;
    // The class is not checked; components are read as their keys are delivered, and the
    // result is that of closing the object.
    FilterResult ReadObject(FilterFourCC key, FilterFourCC classType, std::span<const FilterFourCC> componentKeys,
                            const std::function<void()>& begin, const ComponentReader& readComponent) override;

private:
    const FilterReadDescriptorProcs* procs_;
    FilterReadDescriptor token_;
    const FilterHandleProcs* handles_;
};

}  // namespace OV::Host::PS
