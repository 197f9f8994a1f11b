#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace OV::Host::System {

// The plug-in's bundle: <folder>/Zindle.plugin/Contents/{Info.json,Linux/Zindle.so}.
class Bundle {
public:
    // The bundle of the module this code is linked into, or none when the module does not
    // lie inside a bundle with a readable Contents/Info.json that names an identifier.
    static std::optional<Bundle> OfThisModule();
    // The file of the module (or program) this code is linked into, as the loader names it; none
    // when the loader cannot tell.
    static std::optional<std::filesystem::path> ThisModuleFile();
    // The bundle around a module path (the module sits three levels below the bundle root).
    static std::optional<Bundle> OfModule(const std::filesystem::path& modulePath);

    const std::filesystem::path& Root() const { return root_; }
    // The folder that holds the bundle.
    std::filesystem::path Folder() const { return root_.parent_path(); }
    const std::string& Identifier() const { return identifier_; }

private:
    Bundle(std::filesystem::path root, std::string identifier);

    std::filesystem::path root_;
    std::string identifier_;
};

}  // namespace OV::Host::System
