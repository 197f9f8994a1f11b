#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace FilterHost {

// The metadata of a plug-in bundle `Name.plugin/`, read from its Contents/Info.json.
struct BundleInfo {
    std::filesystem::path bundle;  // the Name.plugin folder
    std::string identifier;
    std::string name;
    std::string fullName;
    std::string version;
    std::string entryPoint;
    std::string module;  // relative to Contents/
    std::vector<std::string> modes;
    // "category": the menu an image editor lists the filter under; empty when absent.
    std::string category;
    // "needsXDisplay": the plug-in draws through an X display, so a run without one gets a
    // private server; false when absent.
    bool needsXDisplay = false;

    std::filesystem::path ModulePath() const { return bundle / "Contents" / module; }

    // Reads and checks the metadata; throws BundleError naming the file when the bundle or its
    // Info.json is missing or a field is absent or of the wrong kind.
    static BundleInfo Read(const std::filesystem::path& bundle);
};

}  // namespace FilterHost
