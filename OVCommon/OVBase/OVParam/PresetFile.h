#pragma once

#include <filesystem>
#include <string>

namespace OV::Host::Param {

class Parameters;

// The preset text file: a header of two lines, then one "Name: value" line per entry.
class PresetFile {
public:
    // Creates or truncates the file; a file that cannot be created is left alone, silently.
    static void Write(const Parameters& set, const std::filesystem::path& path, const std::string& pluginName,
                      const std::string& version);
    // Resets every entry to its default, then takes the values the file names. Values are not
    // clamped; unknown names and unreadable files change nothing more.
    static void Read(Parameters& set, const std::filesystem::path& path);
};

}  // namespace OV::Host::Param
