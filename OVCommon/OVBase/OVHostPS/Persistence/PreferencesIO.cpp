#include "OVHostPS/Persistence/PreferencesIO.h"

#include "OVHostSystem/PreferencesStore.h"
#include "OVParam/IncomingValue.h"
#include "OVParam/ParamFlags.h"

#include <cmath>
#include <limits>

namespace OV::Host::PS {

using Param::ParamFlags;
using Param::ParamType;
using System::PreferencesStore;
using Value = PreferencesStore::Value;

namespace {

// With RegistryFactor set, a value of 0.5 and a factor of 100 is stored as 50; ReadValue divides
// by the same factor and gets 0.5 back.
double StoredFloat(const Param::Param& entry) {
    double value = entry.value.AsFloat();
    return entry.flags & ParamFlags::RegistryFactor ? value * entry.storageFactor : value;
}

// Sets the entry's value under its name; kinds without a stored form set nothing.
void SetValue(PreferencesStore& store, const Param::Param& entry) {
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        store.Set(entry.name, int64_t(entry.value.AsInt()));
        break;
    case ParamType::Float:
        store.Set(entry.name, StoredFloat(entry));
        break;
    case ParamType::Bool:
        store.Set(entry.name, entry.value.AsBool());
        break;
    case ParamType::String:
    case ParamType::String2:
        store.Set(entry.name, entry.value.text);
        break;
    case ParamType::Color: {
        Param::Color color = entry.value.AsColor();
        store.Set(entry.name, PreferencesStore::Array{color.red, color.green, color.blue});
        break;
    }
    case ParamType::Point: {
        Param::Point point = entry.value.AsPoint();
        store.Set(entry.name, PreferencesStore::Array{point.horizontal, point.vertical});
        break;
    }
    default:
        break;
    }
}

// A number that is exactly a signed 32-bit integer: an integer in range, or a whole real.
std::optional<int32_t> ExactInt(const Value& value) {
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        if (*integer >= std::numeric_limits<int32_t>::min() && *integer <= std::numeric_limits<int32_t>::max())
            return int32_t(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        // The range test comes before the cast because converting an out-of-range real to int32_t
        // is undefined; NaN fails the comparisons too. So 3.0 gives 3, while 3.5 and 3e9 give
        // nothing.
        if (*real >= std::numeric_limits<int32_t>::min() && *real <= std::numeric_limits<int32_t>::max() &&
            std::trunc(*real) == *real)
            return int32_t(*real);
    }
    return std::nullopt;
}

// Integers count as reals here, so a Float entry still reads a value stored as the integer 2.
std::optional<double> NumberOf(const Value& value) {
    if (const auto* integer = std::get_if<int64_t>(&value))
        return double(*integer);
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    return std::nullopt;
}

// Each element that is a number replaces the matching component; an array of another length
// is ignored.
template <class Composite, size_t N>
std::optional<Composite> WithComponents(Composite composite, const Value& value,
                                        const std::array<double Composite::*, N>& fields) {
    const auto* array = std::get_if<PreferencesStore::Array>(&value);
    if (!array || array->size() != N)
        return std::nullopt;
    // An element without a number keeps the component passed in: (0.1, 0.2, 0.3) with 0.5,
    // nothing, 0.7 becomes (0.5, 0.2, 0.7).
    for (size_t index = 0; index < N; ++index)
        if ((*array)[index])
            composite.*fields[index] = *(*array)[index];
    return composite;
}

void ReadValue(Param::Param& entry, const Value& value) {
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        if (std::optional<int32_t> integer = ExactInt(value))
            entry.value.SetInt(*integer);
        break;
    case ParamType::Float:
        if (std::optional<double> number = NumberOf(value)) {
            const double stored = entry.flags & ParamFlags::RegistryFactor ? *number / entry.storageFactor : *number;
            entry.value.SetFloat(stored);
        }
        break;
    case ParamType::Bool:
        if (const auto* boolean = std::get_if<bool>(&value))
            entry.value.SetBool(*boolean);
        break;
    case ParamType::String:
    case ParamType::String2:
        if (const auto* text = std::get_if<std::string>(&value))
            entry.value.text = *text;
        break;
    case ParamType::Color:
        if (auto color = WithComponents(entry.value.AsColor(), value,
                                        std::array{&Param::Color::red, &Param::Color::green, &Param::Color::blue}))
            entry.value.SetColor(*color);
        break;
    case ParamType::Point:
        if (auto point = WithComponents(entry.value.AsPoint(), value,
                                        std::array{&Param::Point::horizontal, &Param::Point::vertical}))
            entry.value.SetPoint(*point);
        break;
    default:
        break;
    }
}

}  // namespace

bool PreferencesIO::WritePreferences(const Param::Parameters& set, const std::string& identifier) {
    std::optional<PreferencesStore> store = PreferencesStore::Open(identifier);
    if (!store)
        return false;
    for (const Param::Param& entry : set.entries)
        SetValue(*store, entry);
    return store->Synchronize();
}

bool PreferencesIO::ReadPreferences(Param::Parameters& set, const std::string& identifier) {
    std::optional<PreferencesStore> store = PreferencesStore::Open(identifier);
    if (!store)
        return true;
    for (Param::Param& entry : set.entries)
        if (std::optional<Value> value = store->Get(entry.name)) {
            const Param::ParamValue before = entry.value;
            ReadValue(entry, *value);
            Param::IncomingValue::Settle(entry, before);
        }
    return true;
}

}  // namespace OV::Host::PS
