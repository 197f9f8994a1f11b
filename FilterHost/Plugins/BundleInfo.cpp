#include "FilterHost/Plugins/BundleInfo.h"

#include "FilterHost/Plugins/BundleError.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace FilterHost {

namespace {

using Json = nlohmann::json;

// An absent optional field gives an empty string, but a field that is present must hold text even
// when optional: "fullName": "" is refused.
std::string Text(const Json& info, const char* key, bool required, const std::filesystem::path& file) {
    const auto field = info.find(key);
    if (field == info.end()) {
        if (required)
            throw BundleError(file.string() + ": bad metadata: \"" + key + "\" is missing");
        return {};
    }
    if (!field->is_string() || field->get<std::string>().empty())
        throw BundleError(file.string() + ": bad metadata: \"" + key + "\" must be a non-empty string");
    return field->get<std::string>();
}

// A field of true or false, false when absent.
bool Flag(const Json& info, const char* key, const std::filesystem::path& file) {
    const auto field = info.find(key);
    if (field == info.end())
        return false;
    if (!field->is_boolean())
        throw BundleError(file.string() + ": bad metadata: \"" + key + "\" must be true or false");
    return field->get<bool>();
}

// The module must lie inside the bundle: a relative path without "..".
void CheckModulePath(const std::string& module, const std::filesystem::path& file) {
    const std::filesystem::path path(module);
    bool climbs = false;
    // Whole path parts are compared, so "lib/a..so" passes while "lib/../a.so" is refused.
    for (const auto& part : path)
        climbs = climbs || part == "..";
    if (path.is_absolute() || climbs)
        throw BundleError(file.string() + ": bad metadata: \"module\" must be a path inside the bundle");
}

bool IsWordCharacter(char c) {
    // The ranges are spelled out so that the answer does not depend on the locale, as it could
    // with isalnum.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The identifier names the bundle's files in the state folder, so it is of the reverse-domain
// form only: non-empty parts of ASCII letters, digits, '-' and '_', joined by single dots.
void CheckIdentifier(const std::string& identifier, const std::filesystem::path& file) {
    bool partStarts = true;
    bool sound = true;
    for (const char c : identifier) {
        sound = sound && (IsWordCharacter(c) || (c == '.' && !partStarts));
        partStarts = c == '.';
    }
    if (!sound || partStarts)
        throw BundleError(file.string() +
                          ": bad metadata: \"identifier\" must be of the reverse-domain form "
                          "(letters, digits, '-' and '_' in parts joined by dots)");
}

}  // namespace

BundleInfo BundleInfo::Read(const std::filesystem::path& bundle) {
    std::error_code error;
    if (!std::filesystem::is_directory(bundle, error))
        throw BundleError(bundle.string() + ": no plug-in bundle there");
    const std::filesystem::path file = bundle / "Contents" / "Info.json";
    std::ifstream stream(file);
    if (!stream)
        throw BundleError(file.string() + ": missing bundle metadata");
    const Json info = Json::parse(stream, nullptr, false);
    if (info.is_discarded() || !info.is_object())
        throw BundleError(file.string() + ": bad metadata: not a JSON object");

    BundleInfo result;
    result.bundle = bundle;
    result.identifier = Text(info, "identifier", true, file);
    CheckIdentifier(result.identifier, file);
    result.name = Text(info, "name", true, file);
    result.fullName = Text(info, "fullName", false, file);
    result.version = Text(info, "version", true, file);
    result.entryPoint = Text(info, "entryPoint", true, file);
    result.module = Text(info, "module", true, file);
    CheckModulePath(result.module, file);
    result.category = Text(info, "category", false, file);
    result.needsXDisplay = Flag(info, "needsXDisplay", file);
    if (const auto modes = info.find("modes"); modes != info.end()) {
        if (!modes->is_array())
            throw BundleError(file.string() + ": bad metadata: \"modes\" must be an array of strings");
        for (const Json& mode : *modes) {
            if (!mode.is_string())
                throw BundleError(file.string() + ": bad metadata: \"modes\" must be an array of strings");
            result.modes.push_back(mode.get<std::string>());
        }
    }
    return result;
}

}  // namespace FilterHost
