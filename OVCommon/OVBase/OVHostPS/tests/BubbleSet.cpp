/*
 * Gives tests a new set on each call, filled by BubbleParameters::Define.
 */
#include "SampleSets.h"

#include "Zindle/Settings/BubbleParameters.h"

namespace OV::Host::PS::Testing {

Param::Parameters Bubble() {
    Param::Parameters set;
    BubbleParameters::Define(set);
    return set;
}

}  // namespace OV::Host::PS::Testing
