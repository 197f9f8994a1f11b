/*
 * Builds setting records and keeps the item list of a choice in step with its range. The Color and
 * String constructors delegate to the general one and then fill the value slots. For a choice the
 * stored value is the item's index, and the two key methods translate between that index and the
 * item's key.
 */
#include "OVParam/Param.h"

#include "OVParam/ParamFlags.h"

#include <utility>

namespace OV::Host::Param {

// RegistryFactor alone leaves the factor at 1; the definer may set another one afterwards.
Param::Param(ParamType paramKind, std::string paramName, uint32_t paramKey, uint32_t paramEnumTypeKey,
             uint32_t paramFlags)
    : kind(paramKind),
      name(std::move(paramName)),
      key(paramKey),
      enumTypeKey(paramEnumTypeKey),
      flags(paramFlags),
      storageFactor(paramFlags & ParamFlags::ActionFactor ? 0.01 : 1.0) {}

Param::Param(std::string paramName, uint32_t paramKey, uint32_t paramFlags, double red, double green, double blue)
    : Param(ParamType::Color, std::move(paramName), paramKey, 0, paramFlags) {
    ParamValue slot;
    slot.SetColor({red, green, blue});
    SetAllSlots(slot);
}

Param::Param(std::string paramName, uint32_t paramKey, const std::string& text, uint32_t paramFlags)
    : Param(ParamType::String, std::move(paramName), paramKey, 0, paramFlags) {
    ParamValue slot;
    slot.text = text;
    SetAllSlots(slot);
}

void Param::SetAllSlots(const ParamValue& slot) { value = defaultValue = sliderMin = sliderMax = min = max = slot; }

Param& Param::AddChoice(const std::string& itemName, uint32_t itemKey) {
    // Names and keys grow together, since one index serves both lists.
    itemNames.push_back(itemName);
    itemKeys.push_back(itemKey);
    // After the third item this is 2.
    const auto lastIndex = static_cast<int32_t>(itemNames.size()) - 1;
    sliderMax.SetInt(lastIndex);
    max.SetInt(lastIndex);
    return *this;
}

uint32_t Param::ChoiceKey() const {
    const int32_t index = value.AsInt();
    // The sign is tested first, because a negative index would become a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= itemKeys.size())
        return 0;
    return itemKeys[static_cast<size_t>(index)];
}

void Param::SelectChoiceByKey(uint32_t itemKey) {
    for (size_t index = 0; index < itemKeys.size(); ++index) {
        if (itemKeys[index] == itemKey) {
            value.SetInt(static_cast<int32_t>(index));
            return;
        }
    }
}

}  // namespace OV::Host::Param
