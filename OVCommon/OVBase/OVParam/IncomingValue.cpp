#include "OVParam/IncomingValue.h"

#include "OVParam/Param.h"

#include <algorithm>
#include <cmath>

namespace OV::Host::Param {

namespace {

// Limited to min..max, min winning when it exceeds max (as the dialog's setters do). An entry
// whose ends are equal was given no range (both ends start at zero), and takes any value.
template <class T>
T Limited(T value, T min, T max) {
    return min == max ? value : std::max(std::min(value, max), min);
}

bool Finite(double value) { return std::isfinite(value); }

bool SettleFloat(ParamValue& value, const Param& entry) {
    const double number = value.AsFloat();
    if (!Finite(number))
        return false;
    value.SetFloat(Limited(number, entry.min.AsFloat(), entry.max.AsFloat()));
    return true;
}

bool SettleColor(ParamValue& value) {
    const Color color = value.AsColor();
    if (!Finite(color.red) || !Finite(color.green) || !Finite(color.blue))
        return false;
    const auto unit = [](double component) { return std::clamp(component, 0.0, 1.0); };
    value.SetColor({unit(color.red), unit(color.green), unit(color.blue)});
    return true;
}

bool SettlePoint(const ParamValue& value) {
    const Point point = value.AsPoint();
    return Finite(point.horizontal) && Finite(point.vertical);
}

bool SettleValue(Param& entry) {
    ParamValue& value = entry.value;
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        value.SetInt(Limited(value.AsInt(), entry.min.AsInt(), entry.max.AsInt()));
        return true;
    case ParamType::Float:
        return SettleFloat(value, entry);
    case ParamType::Color:
        return SettleColor(value);
    case ParamType::Point:
        return SettlePoint(value);
    default:
        return true;
    }
}

}  // namespace

bool IncomingValue::Settle(Param& entry, const ParamValue& before) {
    if (SettleValue(entry))
        return true;
    entry.value = before;
    return false;
}

}  // namespace OV::Host::Param
