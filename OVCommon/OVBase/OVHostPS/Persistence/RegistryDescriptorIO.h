#pragma once

#include "FilterAPI/FilterRecord.h"
#include "OVParam/Parameters.h"

namespace OV::Host::PS {

// The parameter set as last-used values in the host's descriptor registry, under a key text.
// suitesMissing stays true while the registry cannot be used (no basic suite, a suite not
// offered, a descriptor that cannot be made, for reading a failed lookup, and for writing any
// failure before the registry has taken the set); the caller then falls back to the
// preferences store.
class RegistryDescriptorIO {
public:
    // Registers the set persistently; FILTER_ERR_HOST_CAPABILITY without a basic suite, else
    // the first failing host result.
    static FilterResult WriteRegistryDescriptor(const Param::Parameters& set, const FilterBasicSuite* basic,
                                                const char* key, bool& suitesMissing);
    // Reads every entry the registered descriptor has; the result is that of the last get
    // (0 when nothing is registered but the registry says so without an error).
    static FilterResult ReadRegistryDescriptor(Param::Parameters& set, const FilterBasicSuite* basic, const char* key,
                                               bool& suitesMissing);
};

}  // namespace OV::Host::PS
