#include "FilterHost/Plugins/PluginCatalog.h"

#include "FilterHost/Base/Spelling.h"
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

std::string PluginCatalog::SearchedFolders() const {
    std::string searched;
    for (const auto& folder : folders_)
        searched += (searched.empty() ? "" : ":") + folder.string();
    return searched;
}

namespace {

bool Names(const BundleInfo& info, const std::string& plugin) {
    return info.name == plugin || info.identifier == plugin || info.bundle.stem() == plugin;
}

}  // namespace

BundleInfo PluginCatalog::Resolve(const std::string& plugin) const {
    const std::filesystem::path path(plugin);
    if (plugin.find('/') != std::string::npos || path.extension() == ".plugin")
        return BundleInfo::Read(path);
    for (const Entry& entry : entries_)
        if (Names(entry.info, plugin))
            return entry.info;
    const std::vector<const Entry*> matches = MatchesButCase(plugin);
    if (matches.size() == 1)
        return matches.front()->info;
    if (matches.size() > 1) {
        std::string names;
        for (const Entry* entry : matches)
            names += (names.empty() ? "" : ", ") + entry->info.name + " (" + entry->info.bundle.string() + ")";
        throw BundleError(plugin + ": more than one plug-in has this name in another case: " + names +
                          "; give it as spelled or give the bundle's path");
    }
    RefuseUnknown(plugin);
}

std::vector<const PluginCatalog::Entry*> PluginCatalog::MatchesButCase(const std::string& plugin) const {
    std::vector<const Entry*> matches;
    for (const Entry& entry : entries_) {
        const BundleInfo& info = entry.info;
        if (Spelling::SameButCase(info.name, plugin) || Spelling::SameButCase(info.identifier, plugin) ||
            Spelling::SameButCase(info.bundle.stem().string(), plugin))
            matches.push_back(&entry);
    }
    return matches;
}

void PluginCatalog::RefuseUnknown(const std::string& plugin) const {
    std::vector<std::string> names;
    for (const Entry& entry : entries_)
        names.insert(names.end(), {entry.info.name, entry.info.bundle.stem().string()});
    const std::optional<std::string> near = Spelling::Nearest(plugin, names);
    const std::string searched = SearchedFolders();
    throw BundleError(plugin + ": no such plug-in in " + (searched.empty() ? "no folder" : searched) +
                      (near ? " (did you mean " + *near + "?)" : ""));
}

}  // namespace FilterHost
