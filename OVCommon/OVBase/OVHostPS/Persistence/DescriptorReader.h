#pragma once

#include "FilterAPI/FilterDescriptors.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace OV::Host::PS {

// A descriptor being read: the played-back action descriptor, positioned by the host at its
// current key (which the key arguments then only name), or a registry descriptor read by key.
// Each get answers the host's result; outputs change only on success.
class DescriptorReader {
public:
    // Reads component index (of the keys handed to ReadObject) from the object.
    using ComponentReader = std::function<FilterResult(size_t index, DescriptorReader& object)>;

    virtual ~DescriptorReader() = default;

    virtual FilterResult GetInteger(FilterFourCC key, int32_t& value) = 0;
    virtual FilterResult GetFloat(FilterFourCC key, double& value) = 0;
    virtual FilterResult GetUnitFloat(FilterFourCC key, FilterFourCC& unit, double& value) = 0;
    virtual FilterResult GetBoolean(FilterFourCC key, bool& value) = 0;
    // text stays empty when the host delivered none that could be read.
    virtual FilterResult GetText(FilterFourCC key, std::optional<std::string>& text) = 0;
    // value stays empty when the enumeration is not of type.
    virtual FilterResult GetEnumerated(FilterFourCC key, FilterFourCC type, std::optional<FilterFourCC>& value) = 0;
    // Opens the object under key; when it is there (and of classType where the descriptor
    // tells the class), calls begin, then readComponent for its components.
    virtual FilterResult ReadObject(FilterFourCC key, FilterFourCC classType,
                                    std::span<const FilterFourCC> componentKeys, const std::function<void()>& begin,
                                    const ComponentReader& readComponent) = 0;
};

}  // namespace OV::Host::PS
