#include "OVHostPS/AcquiredSuite.h"

#include "OVHostPS/HostCall.h"

#include <limits>

namespace OV::Host::PS {

namespace {

// The basic suite answers in 32 bits; a code that does not fit a host result means "missing".
FilterResult AsResult(int32_t code) {
    if (code < std::numeric_limits<FilterResult>::min() || code > std::numeric_limits<FilterResult>::max())
        return FILTER_ERR_SUITE_MISSING;
    return FilterResult(code);
}

}  // namespace

AcquiredSuite::AcquiredSuite(const FilterBasicSuite* basic, const char* name, int32_t version)
    : basic_(basic), name_(name), version_(version) {
    if (!basic || !basic->acquireSuite)
        return;
    int32_t code = HostCall::Locked([&] { return basic->acquireSuite(name, version, &suite_); });
    acquired_ = code == FILTER_OK;
    status_ = acquired_ && !suite_ ? FilterResult(FILTER_ERR_SUITE_MISSING) : AsResult(code);
    if (!acquired_)
        suite_ = nullptr;
}

AcquiredSuite::~AcquiredSuite() {
    if (acquired_ && basic_->releaseSuite)
        HostCall::Locked([&] { return basic_->releaseSuite(name_, version_); });
}

}  // namespace OV::Host::PS
