#pragma once

#include "FilterHost/Descriptors/ActionDescriptor.h"

#include <filesystem>
#include <string>

namespace FilterHost {

// An action file: the descriptor a plug-in recorded, for the plug-in with the identifier,
// as {"plugin": IDENTIFIER, "descriptor": {KEY: VALUE, ...}} (values as DescriptorJson writes
// them; playback follows the order of the keys).
struct ActionFile {
    std::string plugin;
    ActionDescriptor descriptor;

    // Throws FileError naming the file, and for malformed content the JSON path and what was
    // expected there.
    static ActionFile Read(const std::filesystem::path& file);
    // Throws FormatError for malformed content.
    static ActionFile Parse(const std::string& text);

    // Replaces the file atomically; throws FileError.
    void Write(const std::filesystem::path& file) const;
    std::string Text() const;

    // Throws FileError unless the file is for the plug-in with this identifier.
    void RequirePlugin(const std::string& identifier, const std::filesystem::path& file) const;
};

}  // namespace FilterHost
