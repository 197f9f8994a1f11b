#include "FilterHost/Plugins/PluginModule.h"

#include "FilterHost/Plugins/BundleError.h"
#include "FilterHost/Plugins/ModuleImage.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace FilterHost {

namespace {

// The path with every symbolic link resolved; throws BundleError naming the module when it
// cannot be resolved.
std::filesystem::path Resolved(const std::filesystem::path& path, const std::filesystem::path& module) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error)
        throw BundleError(module.string() + ": cannot resolve " + path.string() + ": " + error.message());
    return resolved;
}

// The module's resolved path; it must still lie inside the (resolved) bundle folder, so that a
// link to the module, its folder or Contents cannot make the host load a file from elsewhere.
std::filesystem::path ResolvedInside(const BundleInfo& info, const std::filesystem::path& module) {
    const std::filesystem::path bundle = Resolved(info.bundle, module);
    const std::filesystem::path resolved = Resolved(module, module);
    const bool inside =
        std::mismatch(bundle.begin(), bundle.end(), resolved.begin(), resolved.end()).first == bundle.end();
    if (!inside)
        throw BundleError(module.string() + ": the module lies outside its bundle (it resolves to " +
                          resolved.string() + ")");
    return resolved;
}

}  // namespace

FilterPluginMainProc PluginModule::Load(const BundleInfo& info) {
    const std::filesystem::path module = info.ModulePath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(module, error))
        throw BundleError(module.string() + ": the bundle's module is missing");
    const std::filesystem::path resolved = ResolvedInside(info, module);
    ModuleImage::Check(module);
    void* library = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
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
