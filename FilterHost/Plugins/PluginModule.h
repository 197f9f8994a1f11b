#pragma once

#include "FilterAPI/FilterRecord.h"
#include "FilterHost/Plugins/BundleInfo.h"

namespace FilterHost {

// The loadable module of a bundle. Modules stay loaded for the life of the process, as a
// plug-in's toolkit and handles may outlive one invocation.
class PluginModule {
public:
    // Checks the module (its resolved path lies inside the bundle, its ELF file is whole), opens
    // it (RTLD_NOW | RTLD_LOCAL) and finds its entry point, a function the module itself defines
    // and exports; throws BundleError naming the module when any of this fails.
    static FilterPluginMainProc Load(const BundleInfo& info);
};

}  // namespace FilterHost
