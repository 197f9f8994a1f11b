/*
 * Keeps entries in a vector, in the order their keys first arrived, beside a hash map from key to
 * position. Put updates both together and nothing removes an entry, so stored positions stay
 * valid. Comparison and Depth recurse through nested objects.
 */
#include "FilterHost/Descriptors/ActionDescriptor.h"

#include <algorithm>

namespace FilterHost {

bool DescriptorObject::operator==(const DescriptorObject& other) const {
    if (classType != other.classType)
        return false;
    // A missing descriptor equals only another missing one, not an empty one.
    if (!descriptor || !other.descriptor)
        return descriptor == other.descriptor;
    return *descriptor == *other.descriptor;
}

void ActionDescriptor::Put(FilterFourCC key, Value value) {
    auto [found, added] = index_.try_emplace(key, entries_.size());
    if (added) {
        try {
            entries_.push_back({key, std::move(value)});
        } catch (...) {
            // Without this the index would keep a position that has no entry.
            index_.erase(found);
            throw;
        }
    } else {
        entries_[found->second].value = std::move(value);
    }
}

// The pointer leads into the vector, so putting a new key may invalidate it.
const ActionDescriptor::Value* ActionDescriptor::Find(FilterFourCC key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].value;
}

int ActionDescriptor::Depth() const {
    int depth = 0;
    for (const Entry& entry : entries_)
        if (const auto* object = std::get_if<DescriptorObject>(&entry.value); object && object->descriptor)
            depth = std::max(depth, object->descriptor->Depth() + 1);
    return depth;
}

FilterFourCC ActionDescriptor::TypeOf(const Value& value) {
    // Indexed by the variant's alternative, so the order must match that of Value.
    static constexpr FilterFourCC types[] = {FILTER_TYPE_INTEGER, FILTER_TYPE_FLOAT, FILTER_TYPE_UNIT_FLOAT,
                                             FILTER_TYPE_BOOLEAN, FILTER_TYPE_TEXT,  FILTER_TYPE_ENUMERATED,
                                             FILTER_TYPE_OBJECT};
    return types[value.index()];
}

}  // namespace FilterHost
