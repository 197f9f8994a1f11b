#pragma once

#include "OVParam/Parameters.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Zindle {

// The presets folder: one "<name>.txt" file per preset. The files' contents are the parameter
// set's preset format; this class decides where they go and guards what is read and replaced.
// Failures are PresetError with a text for the user.
class PresetFolder {
public:
    static constexpr const char* kExtension = ".txt";
    // A preset is a few hundred bytes; anything past this is not one.
    static constexpr uintmax_t kMaxPresetBytes = 1 << 20;

    explicit PresetFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Path() const { return folder_; }

    // Makes the folder and its missing parents.
    void Create() const;
    // The preset names, in the order the folder lists its plain, not hidden "*.txt" files.
    std::vector<std::string> Names() const;
    std::filesystem::path PathOf(const std::string& name) const;
    // Removes the preset's file; false when it could not be removed.
    bool Remove(const std::string& name) const;

    // Where a preset chosen as path in a file dialog goes: ".txt" is added to a name that does not
    // end in it ("x.png" becomes "x.png.txt", listed as "x.png"), so that the list shows every
    // preset saved. A path without a name, with a name that begins with a dot (which the list
    // hides) or in a folder that does not exist is refused.
    static std::filesystem::path SavePath(const std::filesystem::path& chosen);
    // Writes set as a preset at path through a temporary file beside it, so a preset already
    // there stays whole when the new one cannot be written.
    static void Save(const OV::Host::Param::Parameters& set, const std::filesystem::path& path,
                     const std::string& pluginName, const std::string& version);
    // Refuses a file that cannot be a preset (missing, too big, or binary) before it is read,
    // so that the settings are not reset by it.
    static void CheckReadable(const std::filesystem::path& path);

private:
    std::filesystem::path folder_;
};

}  // namespace Zindle
