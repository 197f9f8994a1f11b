#include "FilterHost/Plugins/PluginModule.h"

#include "FilterHost/Plugins/BundleError.h"

#include <dlfcn.h>

#include <filesystem>

namespace FilterHost {

FilterPluginMainProc PluginModule::Load(const BundleInfo& info) {
    const std::filesystem::path module = info.ModulePath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(module, error))
        throw BundleError(module.string() + ": the bundle's module is missing");
    void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw BundleError(module.string() + ": cannot load the module: " + dlerror());
    dlerror();
    void* symbol = dlsym(library, info.entryPoint.c_str());
    if (!symbol) {
        dlclose(library);
        throw BundleError(module.string() + ": the module has no entry point \"" + info.entryPoint + "\"");
    }
    return reinterpret_cast<FilterPluginMainProc>(symbol);
}

}  // namespace FilterHost
