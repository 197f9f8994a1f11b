/*
 * Keeps named preference values in a JSON file, with unsaved changes held apart from what was
 * loaded. Set touches only changes_, and Get looks there before values_. Synchronize reads the
 * file afresh, lays the changes over it, replaces it through a temporary file and then reloads.
 * Only names set here are overwritten, so entries of other programs and values of types not
 * handled here survive.
 */
#include "OVHostSystem/PreferencesStore.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace OV::Host::System {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Absent and Failed both read as empty, but Synchronize moves a Failed file aside before writing.
enum class FileState { Absent, Valid, Failed };

struct FileContent {
    FileState state = FileState::Absent;
    Json object = Json::object();
};

FileContent ReadFile(const fs::path& file) {
    std::error_code error;
    // The link itself is examined, so a dangling link counts as present and then fails to open,
    // giving Failed instead of Absent.
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found)
        return {FileState::Absent, Json::object()};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {FileState::Failed, Json::object()};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return {FileState::Failed, Json::object()};
    // An empty file is not valid JSON either, so it ends as Failed.
    Json parsed = Json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return {FileState::Failed, Json::object()};
    return {FileState::Valid, std::move(parsed)};
}

std::optional<PreferencesStore::Value> FromJson(const Json& json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return json.get<int64_t>();
    case Json::value_t::number_unsigned: {
        auto number = json.get<uint64_t>();
        // The parser stores non-negative integers as unsigned, so a plain 5 comes through here and
        // becomes int64_t. Values above 9223372036854775807 do not fit and become double.
        if (number <= uint64_t(std::numeric_limits<int64_t>::max()))
            return int64_t(number);
        return double(number);
    }
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return json.get<std::string>();
    // Elements that are not numbers keep their place as empty ones: [1, "a", 3] gives 1, empty, 3.
    case Json::value_t::array: {
        PreferencesStore::Array array;
        for (const Json& element : json)
            array.push_back(element.is_number() ? std::optional(element.get<double>()) : std::nullopt);
        return array;
    }
    default:
        return std::nullopt;
    }
}

Json ToJson(const PreferencesStore::Value& value) {
    return std::visit(
        [](const auto& held) -> Json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, PreferencesStore::Array>) {
                Json array = Json::array();
                for (const auto& element : held)
                    array.push_back(element ? Json(*element) : Json());
                return array;
            } else {
                return Json(held);
            }
        },
        value);
}

// Writes text to a new file beside file and renames it over file, so readers see either the
// old content or the whole new one.
bool ReplaceAtomically(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return false;
    // The temporary file is in the same folder because a rename cannot cross file systems. mkstemp
    // replaces the six X with a unique ending.
    std::string temp = (file.parent_path() / (file.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The data is forced to disk before the rename, so that a crash does not leave the final name
    // on a half-written file.
    bool ok = written == text.size() && fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. The new file is already in place, so an
    // error here does not count as failure.
    int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

}  // namespace

PreferencesStore::PreferencesStore(fs::path file) : file_(std::move(file)) { Reload(); }

std::optional<PreferencesStore> PreferencesStore::Open(const std::string& identifier) {
    std::optional<fs::path> folder = ConfigFolder();
    if (!folder)
        return std::nullopt;
    return Open(identifier, *folder);
}

std::optional<PreferencesStore> PreferencesStore::Open(const std::string& identifier, const fs::path& folder) {
    if (!IsValidIdentifier(identifier))
        return std::nullopt;
    return PreferencesStore(folder / (identifier + ".json"));
}

bool PreferencesStore::IsValidIdentifier(const std::string& identifier) {
    // The length 3 is needed to get the zero byte into the search set; without it the string would
    // end before that byte.
    return !identifier.empty() && identifier != "." &&
           identifier.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           identifier.find("..") == std::string::npos;
}

std::optional<fs::path> PreferencesStore::ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is ignored and HOME is tried instead.
    if (config && fs::path(config).is_absolute())
        return fs::path(config);
    const char* home = std::getenv("HOME");
    if (home && *home)
        return fs::path(home) / ".config";
    return std::nullopt;
}

void PreferencesStore::Reload() {
    FileContent content = ReadFile(file_);
    loadFailed_ = content.state == FileState::Failed;
    // Only the loaded values are dropped; pending changes stay in changes_.
    values_.clear();
    for (const auto& [name, json] : content.object.items())
        if (std::optional<Value> value = FromJson(json))
            values_.emplace(name, std::move(*value));
}

std::optional<PreferencesStore::Value> PreferencesStore::Get(const std::string& name) const {
    if (auto changed = changes_.find(name); changed != changes_.end())
        return changed->second;
    if (auto stored = values_.find(name); stored != values_.end())
        return stored->second;
    return std::nullopt;
}

void PreferencesStore::Set(const std::string& name, const Value& value) { changes_.insert_or_assign(name, value); }

bool PreferencesStore::Synchronize() {
    // With nothing pending the file is not touched, even if it failed to load.
    if (changes_.empty())
        return true;
    // The file as it is now, so that names written by others since the load are kept.
    FileContent content = ReadFile(file_);
    if (content.state == FileState::Failed) {
        fs::path aside = file_;
        aside += ".corrupt";
        // After the move content.object is still empty, so the new file holds just the pending
        // changes.
        if (std::rename(file_.c_str(), aside.c_str()) != 0)
            return false;
    }
    for (const auto& [name, value] : changes_)
        content.object[name] = ToJson(value);
    // Text that is not UTF-8 is written with replacement characters rather than not at all.
    std::string text = content.object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (!ReplaceAtomically(file_, text))
        return false;
    // Cleared only after the write succeeded, so a failed call can be repeated with the same
    // changes.
    changes_.clear();
    Reload();
    return true;
}

}  // namespace OV::Host::System
