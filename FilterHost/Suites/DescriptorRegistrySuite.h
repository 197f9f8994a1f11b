#pragma once

#include "FilterAPI/FilterDescriptors.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Descriptors/DescriptorRegistry.h"
#include "FilterHost/Suites/ActionDescriptorSuite.h"

namespace FilterHost {

// The descriptor registry suite over the host's registry; descriptors come from and go to the
// plug-in as tokens of the action descriptor suite. get of a key that is not registered
// answers FILTER_ERR_NO_ENTRY and null; a persistent change the registry knows it cannot save
// answers FILTER_ERR_HOST_CAPABILITY (the entry stays for this run).
class DescriptorRegistrySuite {
public:
    DescriptorRegistrySuite(DescriptorRegistry& registry, ActionDescriptorSuite& descriptors, HostLog& log)
        : registry_(registry), descriptors_(descriptors), log_(log) {}

    static const FilterDescriptorRegistrySuite* Table();
    HostLog& Log() { return log_; }

    FilterResult Register(const char* key, FilterActionDescriptor descriptor, bool persistent);
    FilterResult Erase(const char* key);
    FilterResult Get(const char* key, FilterActionDescriptor* descriptor);

private:
    DescriptorRegistry& registry_;
    ActionDescriptorSuite& descriptors_;
    HostLog& log_;
};

}  // namespace FilterHost
