#pragma once

// A private preferences folder for one test: XDG_CONFIG_HOME points into a fresh temporary
// folder while the object lives, and is restored (and the folder removed) afterwards.

#include <filesystem>
#include <optional>
#include <string>

namespace OV::Host::PS::Testing {

class ConfigFolder {
public:
    explicit ConfigFolder(const std::string& name);
    ~ConfigFolder();
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }
    // The preferences file of an application identifier in this folder.
    std::filesystem::path FileOf(const std::string& identifier) const;
    // Writes text as that file.
    void Write(const std::string& identifier, const std::string& text) const;

private:
    std::filesystem::path folder_;
    std::optional<std::string> saved_;
};

}  // namespace OV::Host::PS::Testing
