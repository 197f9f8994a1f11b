#pragma once

#include "FilterAPI/FilterServices.h"
#include "FilterHost/Run/HostLog.h"

namespace FilterHost {

// The property services: "HDPI" of "8BIM" reads whether the display is of high resolution
// (0 unless a display says otherwise), "wtch" of "8BIM" suspends (1) or resumes (0) the watch
// cursor. Other properties are not offered.
class PropertyService {
public:
    explicit PropertyService(HostLog& log);

    FilterPropertyProcs* Procs() { return &procs_; }
    void SetHighResolutionDisplay(bool high) { highResolution_ = high; }
    bool WatchSuspended() const { return watchSuspended_; }

    FilterResult Get(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t* simple, FilterHandle* complex);
    FilterResult Set(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t simple, FilterHandle complex);

private:
    FilterResult Logged(const char* call, FilterFourCC signature, FilterFourCC key, intptr_t value, FilterResult result,
                        const char* reason);

    HostLog& log_;
    FilterPropertyProcs procs_;
    bool highResolution_ = false;
    bool watchSuspended_ = false;
};

}  // namespace FilterHost
