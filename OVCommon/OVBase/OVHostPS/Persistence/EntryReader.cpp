#include "OVHostPS/Persistence/EntryReader.h"

#include "OVParam/IncomingValue.h"
#include "OVParam/ParamFlags.h"

#include <vector>

namespace OV::Host::PS {

using Param::ParamFlags;
using Param::ParamType;

namespace {

// Has to cover the same flags for which DescriptorCodes::FloatUnit gives a unit: those entries are
// written as unit numbers and need the matching get.
constexpr uint32_t kUnitFlags = ParamFlags::Percent | ParamFlags::Angle | ParamFlags::Pixels;

FilterResult ReadFloat(Param::Param& entry, DescriptorReader& reader, const DescriptorCodes::Store& store,
                       double resolution) {
    double value = 0.0;
    FilterResult status = FILTER_OK;
    if (entry.flags & kUnitFlags) {
        FilterFourCC unit = 0;
        status = reader.GetUnitFloat(entry.key, unit, value);
        // Runs before status is tested, but changes only the local; the entry is set further down,
        // after the test.
        value = DescriptorCodes::DeliveredFloat(value, unit, entry.flags, resolution);
    } else {
        status = reader.GetFloat(entry.key, value);
    }
    if (status != FILTER_OK)
        return status;
    // Undoes the multiplication done by EntryWriter, after any conversion to pixels: with a
    // storageFactor of 100, a delivered 250 becomes 2.5.
    if (entry.flags & store.factor)
        value /= entry.storageFactor;
    entry.value.SetFloat(value);
    return status;
}

// A colour or point object: it starts from zero once open; components are plain numbers, or
// integers of scale when scale is not 0.
template <class Value, size_t N>
FilterResult ReadObject(Param::Param& entry, FilterFourCC classType,
                        const std::array<DescriptorCodes::Component<Value>, N>& components, double scale,
                        DescriptorReader& reader, Value (Param::ParamValue::*get)() const,
                        void (Param::ParamValue::*set)(const Value&)) {
    std::vector<FilterFourCC> keys;
    keys.reserve(N);
    for (const auto& component : components)
        keys.push_back(component.key);
    auto begin = [&] { (entry.value.*set)(Value{}); };
    auto readComponent = [&](size_t index, DescriptorReader& object) {
        const auto& component = components[index];
        double number = 0.0;
        FilterResult status = FILTER_OK;
        if (scale != 0.0) {
            int32_t integer = 0;
            status = object.GetInteger(component.key, integer);
            number = integer / scale;
        } else {
            status = object.GetFloat(component.key, number);
        }
        if (status == FILTER_OK) {
            Value value = (entry.value.*get)();
            value.*component.field = number;
            (entry.value.*set)(value);
        }
        return status;
    };
    return reader.ReadObject(entry.key, classType, keys, begin, readComponent);
}

FilterResult ReadKind(Param::Param& entry, DescriptorReader& reader, const DescriptorCodes::Store& store,
                      double resolution) {
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2: {
        int32_t value = 0;
        FilterResult status = reader.GetInteger(entry.key, value);
        if (status == FILTER_OK)
            entry.value.SetInt(value);
        return status;
    }
    case ParamType::Float:
        return ReadFloat(entry, reader, store, resolution);
    case ParamType::Bool: {
        bool value = false;
        FilterResult status = reader.GetBoolean(entry.key, value);
        if (status == FILTER_OK)
            entry.value.SetBool(value);
        return status;
    }
    case ParamType::String:
    case ParamType::String2: {
        std::optional<std::string> text;
        FilterResult status = reader.GetText(entry.key, text);
        if (text)
            entry.value.text = std::move(*text);
        return status;
    }
    case ParamType::Choice: {
        std::optional<FilterFourCC> itemKey;
        FilterResult status = reader.GetEnumerated(entry.key, entry.enumTypeKey, itemKey);
        if (itemKey)
            entry.SelectChoiceByKey(*itemKey);
        return status;
    }
    case ParamType::Color:
        return ReadObject(entry, FILTER_CLASS_RGB_COLOR, DescriptorCodes::ColorComponents,
                          DescriptorCodes::ColorScale(entry.flags, store), reader, &Param::ParamValue::AsColor,
                          &Param::ParamValue::SetColor);
    case ParamType::Point:
        return ReadObject(entry, FILTER_CLASS_POINT, DescriptorCodes::PointComponents, 0.0, reader,
                          &Param::ParamValue::AsPoint, &Param::ParamValue::SetPoint);
    default:
        return FILTER_ERR_NO_ENTRY;
    }
}

}  // namespace

FilterResult EntryReader::Read(Param::Param& entry, DescriptorReader& reader, const DescriptorCodes::Store& store,
                               double resolution) {
    const Param::ParamValue before = entry.value;
    const FilterResult status = ReadKind(entry, reader, store, resolution);
    Param::IncomingValue::Settle(entry, before);
    return status;
}

}  // namespace OV::Host::PS
