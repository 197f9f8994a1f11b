#include "OVParam/Param.h"

#include "OVParam/ParamFlags.h"

#include <utility>

namespace OV::Host::Param {

Param::Param(ParamType kind, std::string name, uint32_t key, uint32_t enumTypeKey, uint32_t flags)
    : kind(kind), name(std::move(name)), key(key), enumTypeKey(enumTypeKey), flags(flags),
      storageFactor(flags & ParamFlags::ActionFactor ? 0.01 : 1.0)
{
}

Param::Param(std::string name, uint32_t key, uint32_t flags, double red, double green, double blue)
    : Param(ParamType::Color, std::move(name), key, 0, flags)
{
    ParamValue slot;
    slot.SetColor({red, green, blue});
    SetAllSlots(slot);
}

Param::Param(std::string name, uint32_t key, const std::string& text, uint32_t flags)
    : Param(ParamType::String, std::move(name), key, 0, flags)
{
    ParamValue slot;
    slot.text = text;
    SetAllSlots(slot);
}

void Param::SetAllSlots(const ParamValue& slot)
{
    value = defaultValue = sliderMin = sliderMax = min = max = slot;
}

Param& Param::AddChoice(const std::string& itemName, uint32_t itemKey)
{
    itemNames.push_back(itemName);
    itemKeys.push_back(itemKey);
    const auto lastIndex = static_cast<int32_t>(itemNames.size()) - 1;
    sliderMax.SetInt(lastIndex);
    max.SetInt(lastIndex);
    return *this;
}

uint32_t Param::ChoiceKey() const
{
    const int32_t index = value.AsInt();
    if (index < 0 || static_cast<size_t>(index) >= itemKeys.size())
        return 0;
    return itemKeys[static_cast<size_t>(index)];
}

void Param::SelectChoiceByKey(uint32_t itemKey)
{
    for (size_t index = 0; index < itemKeys.size(); ++index) {
        if (itemKeys[index] == itemKey) {
            value.SetInt(static_cast<int32_t>(index));
            return;
        }
    }
}

}  // namespace OV::Host::Param
