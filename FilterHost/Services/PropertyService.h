#pragma once

#include "FilterAPI/FilterServices.h"
#include "FilterHost/Base/HostLog.h"

#include <functional>

namespace FilterHost {

// The property services: "HDPI" of "8BIM" reads the display's scale factor when it is above 1,
// else 0 (0 too until a display service gives the scale), "wtch" of "8BIM" suspends (1) or resumes (0) the watch
// cursor. Other properties are not offered.
class PropertyService {
public:
    explicit PropertyService(HostLog& log);

    FilterPropertyProcs* Procs() { return &procs_; }
    // Where "HDPI" reads the scale factor, at each request.
    void SetDisplayScale(std::function<int32_t()> scale) { displayScale_ = std::move(scale); }
    bool WatchSuspended() const { return watchSuspended_; }

    FilterResult Get(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t* simple, FilterHandle* complex);
    FilterResult Set(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t simple, FilterHandle complex);

private:
    FilterResult Logged(const char* call, FilterFourCC signature, FilterFourCC key, intptr_t value, FilterResult result,
                        const char* reason);

    HostLog& log_;
    FilterPropertyProcs procs_;
    std::function<int32_t()> displayScale_;
    bool watchSuspended_ = false;
};

}  // namespace FilterHost
