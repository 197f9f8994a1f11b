#pragma once

#include "OVParam/Color.h"
#include "OVParam/Point.h"

#include <array>
#include <cstdint>
#include <string>

namespace OV::Host::Param {

// One value slot of an entry: 24 bytes of numeric storage, read according to the entry's kind,
// and the text of String entries. The numeric bytes are copied as a unit wherever a value is
// saved or restored, so every kind survives such a copy unchanged.
class ParamValue {
public:
    static constexpr size_t NumericSize = 24;

    int32_t AsInt() const;   // first 4 bytes, signed
    double AsFloat() const;  // first double
    bool AsBool() const;     // first byte; any non-zero byte is true
    Color AsColor() const;   // three doubles
    Point AsPoint() const;   // two doubles

    void SetInt(int32_t value);
    void SetFloat(double value);
    void SetBool(bool value);  // writes 1 or 0 into the first byte
    void SetColor(const Color& value);
    void SetPoint(const Point& value);

    friend bool operator==(const ParamValue&, const ParamValue&) = default;

    std::array<uint8_t, NumericSize> numeric{};
    std::string text;
};

}  // namespace OV::Host::Param
