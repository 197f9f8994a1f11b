#pragma once

#include "FilterAPI/FilterTypes.h"

#include <string>

namespace FilterHost {

// Words for the result codes of the plug-in interface, for messages.
class ResultCodes {
public:
    static std::string Meaning(FilterResult code);
};

}  // namespace FilterHost
