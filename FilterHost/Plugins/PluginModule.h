#pragma once

#include "FilterAPI/FilterRecord.h"
#include "FilterHost/Plugins/BundleInfo.h"

namespace FilterHost {

// The loadable module of a bundle. Modules stay loaded for the life of the process, as a
// plug-in's toolkit and handles may outlive one invocation.
class PluginModule {
public:
    // Opens the module (RTLD_NOW | RTLD_LOCAL) and finds its entry point; throws BundleError
    // naming the module when it is missing, cannot be loaded or lacks the symbol.
    static FilterPluginMainProc Load(const BundleInfo& info);
};

}  // namespace FilterHost
