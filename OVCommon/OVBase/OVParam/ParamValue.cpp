/*
 * Stores and reads numbers of different types in the same 24 bytes. No type tag is kept, so the
 * caller must read with the type that was written.
 */
#include "OVParam/ParamValue.h"

#include <cstring>
#include <type_traits>

namespace OV::Host::Param {

namespace {

template <class T>
T ReadNumeric(const std::array<uint8_t, ParamValue::NumericSize>& numeric) {
    // Color, with three doubles, fills the storage completely.
    static_assert(sizeof(T) <= ParamValue::NumericSize && std::is_trivially_copyable_v<T>);
    T value;
    // Copying bytes avoids the alignment and aliasing rules that a pointer cast would break.
    std::memcpy(&value, numeric.data(), sizeof value);
    return value;
}

template <class T>
void WriteNumeric(std::array<uint8_t, ParamValue::NumericSize>& numeric, const T& value) {
    static_assert(sizeof(T) <= ParamValue::NumericSize);
    // Bytes beyond the value keep their old content: SetInt changes four and leaves twenty.
    // Comparing two slots looks at all of them.
    std::memcpy(numeric.data(), &value, sizeof value);
}

}  // namespace

int32_t ParamValue::AsInt() const { return ReadNumeric<int32_t>(numeric); }

double ParamValue::AsFloat() const { return ReadNumeric<double>(numeric); }

// The byte may come from stored data of any origin, so it is compared, never loaded as a bool.
bool ParamValue::AsBool() const { return numeric[0] != 0; }

Color ParamValue::AsColor() const { return ReadNumeric<Color>(numeric); }

Point ParamValue::AsPoint() const { return ReadNumeric<Point>(numeric); }

void ParamValue::SetInt(int32_t value) { WriteNumeric(numeric, value); }

void ParamValue::SetFloat(double value) { WriteNumeric(numeric, value); }

void ParamValue::SetBool(bool value) { numeric[0] = value ? 1 : 0; }

void ParamValue::SetColor(const Color& value) { WriteNumeric(numeric, value); }

void ParamValue::SetPoint(const Point& value) { WriteNumeric(numeric, value); }

}  // namespace OV::Host::Param
