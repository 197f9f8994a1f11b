#pragma once

#include "FilterAPI/FilterTypes.h"

#include <cstdint>

namespace FilterHost {

// The N+1-th advanceState call answers code instead of serving the request.
struct AdvanceFault {
    int64_t after = 0;
    FilterResult code = 0;
};

}  // namespace FilterHost
