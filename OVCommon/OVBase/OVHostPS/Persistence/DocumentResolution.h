#pragma once

#include "FilterAPI/FilterRecord.h"

namespace OV::Host::PS {

// The target document's resolution, asked of the host through the action suites.
class DocumentResolution {
public:
    // Sets resolution (and unit, when the host answers a unit number) from the host's answer;
    // both stay as they are when the host cannot answer.
    static void QueryDocumentResolution(const FilterBasicSuite* basic, double& resolution, FilterFourCC& unit);
};

}  // namespace OV::Host::PS
