#pragma once

#include "OVParam/ParamType.h"
#include "OVParam/ParamValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OV::Host::Param {

// One typed setting. A plain record: the definer sets the fields directly after construction.
class Param {
public:
    // Kind Choice, no name, no keys, zero values, flags 0, storage factor 1.
    Param() = default;
    // The storage factor is 0.01 when the flags ask for ActionFactor, else 1.
    Param(ParamType paramKind, std::string paramName, uint32_t paramKey, uint32_t paramEnumTypeKey,
          uint32_t paramFlags);
    // A Color entry whose every value slot holds (red, green, blue).
    Param(std::string paramName, uint32_t paramKey, uint32_t paramFlags, double red, double green, double blue);
    // A String entry whose every value slot holds text.
    Param(std::string paramName, uint32_t paramKey, const std::string& text, uint32_t paramFlags);

    // Appends an item and widens sliderMax and max to the last item's index.
    Param& AddChoice(const std::string& itemName, uint32_t itemKey);
    // The key of the selected item, or 0 when the value is not an item's index.
    uint32_t ChoiceKey() const;
    // Selects the first item with that key; an unknown key leaves the value unchanged.
    void SelectChoiceByKey(uint32_t itemKey);

    ParamType kind = ParamType::Choice;
    std::string name;
    uint32_t key = 0;
    uint32_t enumTypeKey = 0;
    std::vector<uint32_t> itemKeys;
    std::vector<std::string> itemNames;
    ParamValue value;
    ParamValue defaultValue;
    ParamValue sliderMin;
    ParamValue sliderMax;
    ParamValue min;
    ParamValue max;
    uint32_t flags = 0;
    double storageFactor = 1.0;

private:
    void SetAllSlots(const ParamValue& slot);
};

}  // namespace OV::Host::Param
