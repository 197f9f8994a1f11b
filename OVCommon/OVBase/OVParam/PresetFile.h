#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace OV::Host::Param {

class Parameters;

// The preset text file: a header of two lines, then one "Name: value" line per entry.
class PresetFile {
public:
    // Creates or truncates the file; a file that cannot be created is left alone, silently.
    static void Write(const Parameters& set, const std::filesystem::path& path, const std::string& pluginName,
                      const std::string& version);
    // Resets every entry to its default, then takes the values the file names, each settled as
    // every value from outside is (IncomingValue: limited to its range; one that is not finite
    // is refused). Unknown names and unreadable files change nothing more. Returns the lines
    // whose values were refused ("Name: value").
    static std::vector<std::string> Read(Parameters& set, const std::filesystem::path& path);
};

}  // namespace OV::Host::Param
