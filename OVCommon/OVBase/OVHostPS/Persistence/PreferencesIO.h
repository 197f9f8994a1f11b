#pragma once

#include "OVParam/Parameters.h"

#include <string>

namespace OV::Host::PS {

// The parameter set as last-used values in the user's preferences of an application
// identifier, one value per entry name, used when the host has no descriptor registry.
class PreferencesIO {
public:
    // Sets one value per entry, then synchronizes; whether the synchronization succeeded
    // (false also for an identifier that names no store).
    static bool WritePreferences(const Param::Parameters& set, const std::string& identifier);
    // Reads the value of every entry that has one of the expected type; numbers are clamped to
    // the entry's range. Values of another type are ignored. Always true.
    static bool ReadPreferences(Param::Parameters& set, const std::string& identifier);
};

}  // namespace OV::Host::PS
