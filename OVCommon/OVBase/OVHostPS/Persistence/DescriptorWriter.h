#pragma once

#include "FilterAPI/FilterDescriptors.h"

#include <functional>
#include <string>

namespace OV::Host::PS {

// A descriptor being written: the action descriptor through the host's write procedures, or a
// registry descriptor through the action descriptor suite. Each put answers the host's result.
class DescriptorWriter {
public:
    using Filler = std::function<FilterResult(DescriptorWriter& object)>;

    virtual ~DescriptorWriter() = default;

    virtual FilterResult PutInteger(FilterFourCC key, int32_t value) = 0;
    virtual FilterResult PutFloat(FilterFourCC key, double value) = 0;
    virtual FilterResult PutUnitFloat(FilterFourCC key, FilterFourCC unit, double value) = 0;
    virtual FilterResult PutBoolean(FilterFourCC key, bool value) = 0;
    virtual FilterResult PutText(FilterFourCC key, const std::string& text) = 0;
    virtual FilterResult PutEnumerated(FilterFourCC key, FilterFourCC type, FilterFourCC value) = 0;
    // A nested descriptor, filled by fill, put under key as an object of classType.
    virtual FilterResult PutObject(FilterFourCC key, FilterFourCC classType, const Filler& fill) = 0;
};

}  // namespace OV::Host::PS
