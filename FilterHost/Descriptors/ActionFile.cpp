#include "FilterHost/Descriptors/ActionFile.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/FormatError.h"
#include "FilterHost/Descriptors/DescriptorJson.h"
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/RegularFile.h"

namespace FilterHost {

ActionFile ActionFile::Read(const std::filesystem::path& file) {
    // Outside the try, so an error from reading the file passes through unchanged.
    const std::string text = RegularFile::ReadText(file);
    try {
        return Parse(text);
    } catch (const FormatError& error) {
        throw FileError(file.string() + ": not a valid action file: " + error.what());
    }
}

ActionFile ActionFile::Parse(const std::string& text) {
    const DescriptorJson::Json json = DescriptorJson::Parse(text);
    if (!json.is_object())
        throw FormatError("expected an object {\"plugin\": IDENTIFIER, \"descriptor\": {...}}");
    // Must come before the lookups below: json is const, and operator[] on a const object requires
    // the key to exist.
    for (const char* name : {"plugin", "descriptor"})
        if (!json.contains(name))
            throw FormatError(std::string("/") + name + ": the member is missing");
    for (const auto& [name, value] : json.items())
        if (name != "plugin" && name != "descriptor")
            throw FormatError("/" + name + ": unexpected member (expected \"plugin\" and \"descriptor\")");
    if (!json["plugin"].is_string() || json["plugin"].get<std::string>().empty())
        throw FormatError("/plugin: expected the plug-in's identifier as a non-empty string");
    return {json["plugin"].get<std::string>(), DescriptorJson::FromJson(json["descriptor"], "/descriptor")};
}

std::string ActionFile::Text() const {
    // Starts as null and becomes an object with the first assignment by name.
    DescriptorJson::Json json;
    json["plugin"] = plugin;
    json["descriptor"] = DescriptorJson::ToJson(descriptor);
    return DescriptorJson::Dump(json);
}

void ActionFile::Write(const std::filesystem::path& file) const {
    try {
        // Text() is evaluated before the write begins, so a descriptor that cannot be expressed as
        // JSON leaves an existing file as it was.
        AtomicFile::Write(file, Text());
    } catch (const FormatError& error) {
        throw FileError(file.string() + ": cannot write the action file: " + error.what());
    }
}

void ActionFile::RequirePlugin(const std::string& identifier, const std::filesystem::path& file) const {
    if (plugin != identifier)
        throw FileError(file.string() + ": the action is for the plug-in \"" + plugin + "\", not for \"" + identifier +
                        "\"");
}

}  // namespace FilterHost
