/*
 * Walks the parameter set in order and puts each entry that the store takes into the writer, in
 * the form that EntryReader::Read undoes. The entry's kind picks the put, and the store's flag
 * bits decide about factors and integer colours. The first failed put ends the walk; what was put
 * before it stays in the writer, which the caller has to close in either case.
 */
#include "OVHostPS/Persistence/EntryWriter.h"

namespace OV::Host::PS {

using Param::ParamType;

namespace {

FilterResult WriteFloat(const Param::Param& entry, DescriptorWriter& writer, const DescriptorCodes::Store& store) {
    double value = entry.value.AsFloat();
    // The factor is applied to the number that the unit then goes with: with a storageFactor of
    // 100, 2.5 is put as 250.
    if (entry.flags & store.factor)
        value *= entry.storageFactor;
    FilterFourCC unit = DescriptorCodes::FloatUnit(entry.flags);
    // A unit of 0 means a plain number. ReadFloat in EntryReader chooses its get from the same
    // flags, and the two choices have to agree.
    return unit ? writer.PutUnitFloat(entry.key, unit, value) : writer.PutFloat(entry.key, value);
}

// A colour or point object: plain numbers, or integers of scale when scale is not 0.
template <class Value, size_t N>
FilterResult WriteObject(FilterFourCC key, FilterFourCC classType, const Value& value,
                         const std::array<DescriptorCodes::Component<Value>, N>& components, double scale,
                         DescriptorWriter& writer) {
    // The lambda captures by reference, and value may be a temporary such as the colour returned
    // by AsColor. PutObject therefore has to run it before returning, as ActionDescriptorWriter
    // does, and must not keep it.
    return writer.PutObject(key, classType, [&](DescriptorWriter& object) {
        for (const auto& component : components) {
            double number = value.*component.field;
            // With scale 32768 a component of 0.25 is put as the integer 8192; with scale 0.0 it
            // is put as 0.25, without clamping.
            FilterResult status = scale != 0.0
                                      ? object.PutInteger(component.key, DescriptorCodes::ColorToInteger(number, scale))
                                      : object.PutFloat(component.key, number);
            // The error becomes the result of fill, and ActionDescriptorWriter::PutObject then
            // leaves the incomplete object out.
            if (status != FILTER_OK)
                return status;
        }
        return FilterResult(FILTER_OK);
    });
}

}  // namespace

FilterResult EntryWriter::WriteAll(const Param::Parameters& set, DescriptorWriter& writer,
                                   const DescriptorCodes::Store& store) {
    FilterResult status = FILTER_OK;
    // An entry that the store does not take leaves status as it is and is passed over. An empty
    // set gives FILTER_OK.
    for (size_t index = 0; index < set.entries.size() && status == FILTER_OK; ++index)
        if (DescriptorCodes::Takes(set.entries[index], store))
            status = Write(set.entries[index], writer, store);
    return status;
}

FilterResult EntryWriter::Write(const Param::Param& entry, DescriptorWriter& writer,
                                const DescriptorCodes::Store& store) {
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2:
        return writer.PutInteger(entry.key, entry.value.AsInt());
    case ParamType::Float:
        return WriteFloat(entry, writer, store);
    case ParamType::Bool:
        return writer.PutBoolean(entry.key, entry.value.AsBool());
    case ParamType::String:
    case ParamType::String2:
        return writer.PutText(entry.key, entry.value.text);
    case ParamType::Choice:
        // A choice is stored by its item's key, not its position, and EntryReader selects the item
        // by that key again.
        return writer.PutEnumerated(entry.key, entry.enumTypeKey, entry.ChoiceKey());
    case ParamType::Color:
        return WriteObject(entry.key, FILTER_CLASS_RGB_COLOR, entry.value.AsColor(), DescriptorCodes::ColorComponents,
                           DescriptorCodes::ColorScale(entry.flags, store), writer);
    case ParamType::Point:
        // Points have no integer form in either store, hence the fixed scale of 0.0.
        return WriteObject(entry.key, FILTER_CLASS_POINT, entry.value.AsPoint(), DescriptorCodes::PointComponents, 0.0,
                           writer);
    default:
        // EntryReader::Read reports an error for such a kind, but here one would make WriteAll
        // stop before the entries that follow.
        return FILTER_OK;
    }
}

}  // namespace OV::Host::PS
