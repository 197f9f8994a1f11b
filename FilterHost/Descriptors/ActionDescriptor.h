#pragma once

#include "FilterAPI/FilterDescriptors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace FilterHost {

class ActionDescriptor;

// A number with its unit (FILTER_UNIT_*).
struct UnitFloat {
    FilterFourCC unit = 0;
    double value = 0.0;
    bool operator==(const UnitFloat&) const = default;
};

// One item (value) of an enumeration (type).
struct Enumerated {
    FilterFourCC type = 0;
    FilterFourCC value = 0;
    bool operator==(const Enumerated&) const = default;
};

// A nested descriptor of a class. Values never change once put, so copies share it.
struct DescriptorObject {
    FilterFourCC classType = 0;
    std::shared_ptr<const ActionDescriptor> descriptor;
    bool operator==(const DescriptorObject& other) const;
};

// The host's descriptor: typed values under four-character keys, in the order they were first
// put. Putting a key again replaces its value in place.
class ActionDescriptor {
public:
    // Kinds, in the order of their FILTER_TYPE_* codes: integer, float, unit float, boolean,
    // text (UTF-8), enumeration, object.
    using Value = std::variant<int32_t, double, UnitFloat, bool, std::string, Enumerated, DescriptorObject>;
    struct Entry {
        FilterFourCC key = 0;
        Value value;
        bool operator==(const Entry&) const = default;
    };

    // Nested objects deeper than this are refused by every reader of outside input.
    static constexpr int kMaxDepth = 32;

    void Put(FilterFourCC key, Value value);
    // The value under key, or null.
    const Value* Find(FilterFourCC key) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

    // Levels of objects nested below this descriptor: 0 when it holds none.
    int Depth() const;

    // The FILTER_TYPE_* code of a value.
    static FilterFourCC TypeOf(const Value& value);

    bool operator==(const ActionDescriptor& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<FilterFourCC, size_t> index_;  // key -> position in entries_
};

}  // namespace FilterHost
