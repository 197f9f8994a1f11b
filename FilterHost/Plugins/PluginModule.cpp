#include "FilterHost/Plugins/PluginModule.h"

#include "FilterHost/Plugins/BundleError.h"
#include "FilterHost/Plugins/ModuleImage.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <string>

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
    std::filesystem::path resolved = Resolved(module, module);
    const bool inside =
        std::mismatch(bundle.begin(), bundle.end(), resolved.begin(), resolved.end()).first == bundle.end();
    if (!inside)
        throw BundleError(module.string() + ": the module lies outside its bundle (it resolves to " +
                          resolved.string() + ")");
    return resolved;
}

// The entry point: a function that the module itself defines and exports. dlsym searches the
// module's dependencies as well, so a name such as "abort" would otherwise reach into libc.
void* EntryPoint(void* library, const std::string& name, const std::filesystem::path& module) {
    dlerror();
    void* symbol = dlsym(library, name.c_str());
    if (!symbol)
        throw BundleError(module.string() + ": the module has no entry point \"" + name + "\"");
    link_map* own = nullptr;
    link_map* owner = nullptr;
    Dl_info where{};
    if (dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(symbol, &where, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner != own)
        throw BundleError(module.string() + ": the module does not define the entry point \"" + name + "\"" +
                          (where.dli_fname ? std::string(" (") + where.dli_fname + " does)" : std::string()));
    void* entry = nullptr;
    if (dladdr1(symbol, &where, &entry, RTLD_DL_SYMENT) == 0 || !entry || where.dli_saddr != symbol ||
        ELF64_ST_TYPE(static_cast<const Elf64_Sym*>(entry)->st_info) != STT_FUNC)
        throw BundleError(module.string() + ": the entry point \"" + name + "\" is not a function");
    return symbol;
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
    try {
        return reinterpret_cast<FilterPluginMainProc>(EntryPoint(library, info.entryPoint, module));
    } catch (const BundleError&) {
        dlclose(library);
        throw;
    }
}

}  // namespace FilterHost
