#pragma once

#include "OVParam/ParamValue.h"

#include <cstdint>
#include <map>

namespace OV::Host::Param {

// One undo step: entry index -> the value the entry held before the step's first change,
// walked in ascending index order.
using ChangeGroup = std::map<uint64_t, ParamValue>;

}  // namespace OV::Host::Param
