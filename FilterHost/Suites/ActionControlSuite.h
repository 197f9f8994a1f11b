#pragma once

#include "FilterAPI/FilterDescriptors.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Suites/ActionDescriptorSuite.h"
#include "FilterHost/Suites/ActionReferenceSuite.h"

namespace FilterHost {

// The action control suite. The host answers one query, the target document's resolution: the
// property "Rslt" of class "Prpr" of the enumerated "Dcmn" of type "Ordn" with value "Trgt"
// gives a descriptor with "Rslt" as a unit float in "#Rsl" (pixels per inch). Any other
// reference answers FILTER_ERR_PARAM and no descriptor.
class ActionControlSuite {
public:
    ActionControlSuite(ActionDescriptorSuite& descriptors, ActionReferenceSuite& references, HostLog& log)
        : descriptors_(descriptors), references_(references), log_(log) {}

    static const FilterActionControlSuite* Table();
    HostLog& Log() { return log_; }

    void SetResolution(double pixelsPerInch) { resolution_ = pixelsPerInch; }
    FilterResult Get(FilterActionDescriptor* result, FilterActionReference reference);

private:
    ActionDescriptorSuite& descriptors_;
    ActionReferenceSuite& references_;
    HostLog& log_;
    double resolution_ = 72.0;
};

}  // namespace FilterHost
