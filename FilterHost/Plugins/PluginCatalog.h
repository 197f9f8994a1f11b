#pragma once

#include "FilterHost/Plugins/BundleInfo.h"

#include <filesystem>
#include <string>
#include <vector>

namespace FilterHost {

// The bundles found in the plug-in folders, in search order. The first bundle of an
// identifier wins; later ones with the same identifier are shadowed by it.
class PluginCatalog {
public:
    struct Entry {
        BundleInfo info;
        std::vector<std::filesystem::path> shadowed;
    };

    explicit PluginCatalog(const std::vector<std::filesystem::path>& folders);

    const std::vector<Entry>& Entries() const { return entries_; }
    // Bundles that could not be read, with the reason.
    const std::vector<std::string>& Problems() const { return problems_; }

    // The folders searched, in search order, joined by ':'.
    std::string SearchedFolders() const;

    // PLUGIN of the command line: a bundle path, or the name (or identifier, or folder name
    // without ".plugin") of a bundle in the folders; in another case when only one bundle
    // matches so. Throws BundleError when there is none, naming a near name as a suggestion.
    BundleInfo Resolve(const std::string& plugin) const;

private:
    void Scan(const std::filesystem::path& folder);
    void Add(BundleInfo info);
    // The entries that plugin names when case is ignored.
    std::vector<const Entry*> MatchesButCase(const std::string& plugin) const;
    [[noreturn]] void RefuseUnknown(const std::string& plugin) const;

    std::vector<std::filesystem::path> folders_;
    std::vector<Entry> entries_;
    std::vector<std::string> problems_;
};

}  // namespace FilterHost
