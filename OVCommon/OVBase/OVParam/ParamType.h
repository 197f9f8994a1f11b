#pragma once

#include <cstdint>

namespace OV::Host::Param {

// The kind of a parameter entry; the numbers are stored with the entry and never change.
enum class ParamType : int32_t {
    None = 0,
    Int = 1,
    Float = 2,
    Bool = 3,
    String = 4,
    Choice = 5,
    String2 = 6,  // treated exactly like String
    Color = 7,
    Point = 8,
    Custom9 = 9,  // holds nothing; skipped by every persistence operation
    Custom10 = 10,
    Int2 = 11,  // treated exactly like Int
    Custom12 = 12,
    Custom13 = 13,
};

}  // namespace OV::Host::Param
