#include "FilterHost/Descriptors/DescriptorRegistry.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/FormatError.h"
#include "FilterHost/Descriptors/DescriptorJson.h"
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/FolderLock.h"
#include "FilterHost/Files/HostPaths.h"
#include "FilterHost/Files/RegularFile.h"

#include <ctime>

namespace FilterHost {

namespace {

using Json = DescriptorJson::Json;

// UTC and free of colons, so it can go into a file name; with a four-digit year it takes 16
// characters, well within the buffer.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A name beside file that no file has yet.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    std::filesystem::path aside = base;
    // The plain name is tried first, then "-1", "-2" and so on, so two files set aside in the same
    // second do not collide.
    for (int n = 1; std::filesystem::exists(aside); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

}  // namespace

DescriptorRegistry::DescriptorRegistry(std::filesystem::path folder, HostLog& log)
    : folder_(std::move(folder)), log_(log) {
    Load();
}

void DescriptorRegistry::Load() {
    try {
        // The whole file is read before the first entry is added, so a failure leaves entries_
        // empty and not half filled.
        for (auto& [key, descriptor] : ReadOrSetAside())
            entries_[key] = {std::move(descriptor), true};
    } catch (const FileError& problem) {
        saving_ = false;
        log_.Problem(std::string(problem.what()) +
                     "; cannot read the registry: it starts empty and changes are not saved in this run");
    }
}

DescriptorRegistry::Stored DescriptorRegistry::Read() const {
    const std::filesystem::path file = File();
    std::error_code error;
    // Only a file known to be missing counts as an empty registry. If the check itself fails,
    // reading goes on, so the trouble is not mistaken for a first run.
    if (!std::filesystem::exists(file, error) && !error)
        return {};
    const Json json = DescriptorJson::Parse(RegularFile::ReadText(file));
    // The order matters: operator[] on a const object requires the key to exist, so contains has
    // to come first.
    if (!json.is_object() || !json.contains("version") || json["version"] != kVersion)
        throw FormatError("/version: expected " + std::to_string(kVersion));
    if (!json.contains("entries") || !json["entries"].is_object())
        throw FormatError("/entries: expected an object of descriptors by key");
    Stored stored;
    // One bad descriptor fails the whole file; its path, such as "/entries/abc" for the key abc,
    // ends up in the message.
    for (const auto& [key, descriptor] : json["entries"].items())
        stored[key] = DescriptorJson::FromJson(descriptor, "/entries/" + key);
    return stored;
}

// Only a FormatError, meaning the file was read but its content is wrong, moves the file. A
// FileError passes through to the caller, since the content may be fine.
DescriptorRegistry::Stored DescriptorRegistry::ReadOrSetAside() {
    try {
        return Read();
    } catch (const FormatError& problem) {
        SetAside(problem.what());
        return {};
    }
}

void DescriptorRegistry::SetAside(const std::string& problem) {
    const std::filesystem::path file = File();
    const std::filesystem::path aside = AsideName(file);
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) {
        saving_ = false;
        log_.Problem(file.string() + ": corrupt registry (" + problem + "); it cannot be moved aside (" +
                     error.message() + "), so the registry starts empty and changes are not saved in this run");
        return;
    }
    log_.Problem(file.string() + ": corrupt registry (" + problem + "); moved aside to " + aside.string() +
                 ", the registry starts empty");
}

void DescriptorRegistry::Register(const std::string& key, ActionDescriptor descriptor, bool persistent) {
    auto found = entries_.find(key);
    // Noted before the entry is overwritten: replacing a persistent entry with one for this run
    // only must also remove the old value from the file.
    const bool wasPersistent = found != entries_.end() && found->second.persistent;
    const std::optional<std::string> unstorable = persistent ? Unstorable(descriptor) : std::nullopt;
    const bool keep = persistent && !unstorable;
    // Set before Change and the throw below, so Find returns the new descriptor even when the
    // caller gets an exception.
    entries_[key] = {descriptor, keep};
    // An entry that cannot be stored leaves the file too: a value it held before is out of date.
    if (keep || wasPersistent)
        Change(key, keep ? std::optional(std::move(descriptor)) : std::nullopt);
    if (unstorable)
        throw FileError(File().string() + ": cannot write the registry entry \"" + key + "\": " + *unstorable +
                        " (the entry is kept for this run only)");
}

bool DescriptorRegistry::Erase(const std::string& key) {
    auto found = entries_.find(key);
    if (found == entries_.end())
        return false;
    const bool wasPersistent = found->second.persistent;
    entries_.erase(found);
    if (wasPersistent)
        Change(key, std::nullopt);
    return true;
}

// Holds one change for each key, the latest, with nullopt meaning removal: a Register followed by
// an Erase before Commit leaves just the removal.
void DescriptorRegistry::Change(const std::string& key, std::optional<ActionDescriptor> stored) {
    if (!saving_)
        throw FileError(File().string() +
                        ": the registry is not saved in this run (the file could not be read "
                        "or set aside when the run began, and is left as it was)");
    HostPaths::RequireStateFolder(folder_);
    changes_[key] = std::move(stored);
}

// The pointer leads into entries_, so do not keep it across a Register or Erase of that key.
const ActionDescriptor* DescriptorRegistry::Find(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second.descriptor;
}

// A trial run whose output is dropped. Both steps are needed: ToJson rejects numbers that are not
// finite, Dump rejects text that is not valid UTF-8.
std::optional<std::string> DescriptorRegistry::Unstorable(const ActionDescriptor& descriptor) {
    try {
        DescriptorJson::Dump(DescriptorJson::ToJson(descriptor));
        return std::nullopt;
    } catch (const FormatError& problem) {
        return problem.what();
    }
}

// Every change can be stored: Register keeps no other, and the file's other entries came from
// JSON.
void DescriptorRegistry::Commit() {
    if (changes_.empty())
        return;
    HostPaths::CreateStateFolder(folder_);
    const FolderLock lock(folder_);
    // Read again because the file may have changed since Load: if it now holds A and C and this
    // run added B, all three are written. The lock lasts until the function returns, so it covers
    // both the read and the write.
    Stored stored = ReadOrSetAside();
    for (const auto& [key, change] : changes_) {
        if (change)
            stored[key] = *change;
        else
            stored.erase(key);
    }
    Json entries = Json::object();
    for (const auto& [key, descriptor] : stored)
        entries[key] = DescriptorJson::ToJson(descriptor);
    Json json;
    json["version"] = kVersion;
    json["entries"] = std::move(entries);
    AtomicFile::Write(File(), DescriptorJson::Dump(json));
    // Cleared only after the write, so if it throws, the changes are still there for another
    // Commit.
    changes_.clear();
}

}  // namespace FilterHost
