/*
 * Scans the plug-in folders once, on construction, and later answers lookups from the entries
 * kept. A bundle that cannot be read becomes a problem text and does not stop the scan. Folder
 * order, then path order within a folder, decides which bundle of an identifier wins.
 */
#include "FilterHost/Plugins/PluginCatalog.h"

#include "FilterHost/Plugins/BundleError.h"

#include <algorithm>

namespace FilterHost {

PluginCatalog::PluginCatalog(const std::vector<std::filesystem::path>& folders) : folders_(folders) {
    for (const auto& folder : folders)
        Scan(folder);
}

void PluginCatalog::Scan(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> bundles;
    // A folder that cannot be opened sets error and gives an empty range, so it adds neither
    // entries nor problems.
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().extension() == ".plugin" && item.is_directory(error))
            bundles.push_back(item.path());
    // Directory order is unspecified; sorting makes the winner among duplicates in one folder
    // repeatable.
    std::sort(bundles.begin(), bundles.end());
    for (const auto& bundle : bundles) {
        try {
            Add(BundleInfo::Read(bundle));
        } catch (const BundleError& bad) {
            problems_.push_back(bad.what());
        }
    }
}

void PluginCatalog::Add(BundleInfo info) {
    auto first = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& entry) { return entry.info.identifier == info.identifier; });
    if (first != entries_.end())
        first->shadowed.push_back(info.bundle);
    else
        entries_.push_back({std::move(info), {}});
}

BundleInfo PluginCatalog::Resolve(const std::string& plugin) const {
    const std::filesystem::path path(plugin);
    // A path is read afresh from disk, which also reaches a bundle that is shadowed in the
    // catalog.
    if (plugin.find('/') != std::string::npos || path.extension() == ".plugin")
        return BundleInfo::Read(path);
    // The first entry that matches in any of the three ways wins, even if a later one matches by
    // identifier.
    for (const Entry& entry : entries_) {
        const BundleInfo& info = entry.info;
        if (info.name == plugin || info.identifier == plugin || info.bundle.stem() == plugin)
            return info;
    }
    std::string searched;
    for (const auto& folder : folders_)
        searched += (searched.empty() ? "" : ":") + folder.string();
    throw BundleError(plugin + ": no such plug-in in " + (searched.empty() ? "no folder" : searched));
}

}  // namespace FilterHost
