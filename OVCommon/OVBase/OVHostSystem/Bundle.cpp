#include "OVHostSystem/Bundle.h"

#include <dlfcn.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace OV::Host::System {

namespace {

// Any function of this module serves as the address that dladdr resolves to the module file.
void ModuleAnchor() {}

std::optional<std::string> ReadIdentifier(const std::filesystem::path& infoFile) {
    std::ifstream in(infoFile, std::ios::binary);
    if (!in)
        return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, which is no object and so
    // fails the next test.
    const auto info = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!info.is_object())
        return std::nullopt;
    const auto identifier = info.find("identifier");
    if (identifier == info.end() || !identifier->is_string() || identifier->get<std::string>().empty())
        return std::nullopt;
    return identifier->get<std::string>();
}

}  // namespace

Bundle::Bundle(std::filesystem::path root, std::string identifier)
    : root_(std::move(root)), identifier_(std::move(identifier)) {}

std::optional<Bundle> Bundle::OfThisModule() {
    const auto module = ThisModuleFile();
    if (!module)
        return std::nullopt;
    return OfModule(*module);
}

std::optional<std::filesystem::path> Bundle::ThisModuleFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleAnchor), &info) == 0 || !info.dli_fname)
        return std::nullopt;
    return std::filesystem::path(info.dli_fname);
}

std::optional<Bundle> Bundle::OfModule(const std::filesystem::path& modulePath) {
    std::error_code error;
    // Links and ".." are resolved first, because the root is found by counting parent folders.
    const auto module = std::filesystem::weakly_canonical(modulePath, error);
    if (error)
        return std::nullopt;
    // /a/Zindle.plugin/Contents/Linux/Zindle.so gives /a/Zindle.plugin.
    const auto root = module.parent_path().parent_path().parent_path();
    if (root.empty() || root == root.root_path())
        return std::nullopt;
    auto identifier = ReadIdentifier(root / "Contents" / "Info.json");
    if (!identifier)
        return std::nullopt;
    return Bundle(root, std::move(*identifier));
}

}  // namespace OV::Host::System
