#pragma once

// Parameter sets for the persistence tests.

#include "OVParam/FourCC.h"
#include "OVParam/Parameters.h"

namespace OV::Host::PS::Testing {

// Indices of the set AllKinds makes.
enum AllKindsIndex : uint64_t {
    kInt,
    kInt2,
    kPlainFloat,
    kPercentFloat,
    kAngleFloat,
    kPixelFloat,
    kBool,
    kString,
    kString2,
    kChoice,
    kColor,
    kPoint,
    kCustom,        // no stored form
    kUnkeyed,       // key 0: only the preferences take it
    kNotInActions,  // left out of actions only
    kAllKindsCount
};

// One entry of every kind, with values away from zero, ranges 0..1000 for numbers.
Param::Parameters AllKinds();
// Every value of the AllKinds set changed to something else.
void ChangeAll(Param::Parameters& set);
// The bubble's 21 settings with their defaults (BubbleSet.cpp, with the effect's definition).
Param::Parameters Bubble();

}  // namespace OV::Host::PS::Testing
