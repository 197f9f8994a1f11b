#pragma once

#include "FilterAPI/FilterSuites.h"

namespace OV::Host::PS {

// One suite acquired through the basic suite by name and version, released on destruction.
// Without a basic suite nothing is acquired and the status says the suite is missing.
class AcquiredSuite {
public:
    AcquiredSuite(const FilterBasicSuite* basic, const char* name, int32_t version);
    ~AcquiredSuite();
    AcquiredSuite(const AcquiredSuite&) = delete;
    AcquiredSuite& operator=(const AcquiredSuite&) = delete;

    // 0 when the suite is at hand, else the host's answer (or FILTER_ERR_SUITE_MISSING).
    FilterResult Status() const { return status_; }
    explicit operator bool() const { return status_ == FILTER_OK; }
    // The basic suite when this one is at hand: for acquiring the next suite only if this one
    // was acquired.
    const FilterBasicSuite* Basic() const { return *this ? basic_ : nullptr; }

    template <class Suite>
    const Suite* As() const {
        return static_cast<const Suite*>(suite_);
    }

private:
    const FilterBasicSuite* basic_;
    const char* name_;
    int32_t version_;
    const void* suite_ = nullptr;
    bool acquired_ = false;
    FilterResult status_ = FILTER_ERR_SUITE_MISSING;
};

}  // namespace OV::Host::PS
