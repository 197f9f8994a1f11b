#pragma once

#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Services/HandleService.h"
#include "FilterHost/Services/PropertyService.h"
#include "FilterHost/Suites/HostExtension.h"
#include "FilterHost/Suites/SuiteTable.h"

namespace FilterHost {

// What a service that builds on the host sees of it (PluginHost is the one): the suite table
// it registers suites in, the handles, the properties, the run's figures, and the runs it joins.
// The services live below the host that drives the runs and get it through this seam.
class ServiceHost {
public:
    virtual SuiteTable& Suites() = 0;
    virtual HandleService& Handles() = 0;
    virtual PropertyService& Properties() = 0;
    // For services that move pixels outside advanceState (the channel ports) to add theirs.
    virtual RunStats& Stats() = 0;
    virtual void AddExtension(HostExtension& extension) = 0;

protected:
    ~ServiceHost() = default;
};

}  // namespace FilterHost
