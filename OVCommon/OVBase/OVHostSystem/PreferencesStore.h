#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace OV::Host::System {

// The user's preferences of one application: one typed value per name, kept in
// <folder>/<identifier>.json (the folder is $XDG_CONFIG_HOME, else ~/.config).
//
// Values set here reach the file only through Synchronize, which merges them into the file's
// current content and replaces the file atomically; names it does not know are kept. A file
// that exists but cannot be read or parsed reads as empty; the next Synchronize first moves it
// aside to <identifier>.json.corrupt, so its bytes are never overwritten, and writes nothing
// when that move fails.
class PreferencesStore {
public:
    // An array element is a number, or empty when the file holds something else there.
    using Array = std::vector<std::optional<double>>;
    using Value = std::variant<bool, int64_t, double, std::string, Array>;

    // The store of identifier in the user's configuration folder, or none when the identifier
    // is not a plain file name or there is no configuration folder.
    static std::optional<PreferencesStore> Open(const std::string& identifier);
    static std::optional<PreferencesStore> Open(const std::string& identifier, const std::filesystem::path& folder);
    // Not empty, no path separator, no zero byte, no "..", not ".".
    static bool IsValidIdentifier(const std::string& identifier);
    // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; none without either.
    static std::optional<std::filesystem::path> ConfigFolder();

    const std::filesystem::path& File() const { return file_; }
    // Whether the file existed but could not be read as preferences.
    bool LoadFailed() const { return loadFailed_; }

    // The value under name, set here or read from the file; none when there is none or the
    // file holds a value of another type (an object, null).
    std::optional<Value> Get(const std::string& name) const;
    void Set(const std::string& name, const Value& value);
    // Writes the values set since the last synchronization into the file; false when it could
    // not be written (the file is then as it was).
    bool Synchronize();

private:
    explicit PreferencesStore(std::filesystem::path file);
    void Reload();

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::map<std::string, Value> changes_;
    bool loadFailed_ = false;
};

}  // namespace OV::Host::System
