#pragma once

#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Descriptors/ActionDescriptor.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace FilterHost {

// The host's descriptor registry: descriptors by text key. Persistent entries live in
// `registry.json` of the state folder, {"version": 1, "entries": {KEY: DESCRIPTOR, ...}} with
// descriptors as DescriptorJson writes them; the file is read when the registry is made, and
// Commit replaces it atomically with this registry's changes of persistent entries merged
// into what it holds then, under an flock of `.lock` in the folder, so that hosts running at
// once keep each other's entries.
//
// A registry.json that cannot be parsed is moved aside to `registry.json.corrupt-<time>` (kept,
// never deleted) with a message naming the file, what is wrong and where; the registry then
// starts empty. When the file cannot be read or moved aside, changes are kept for this run only
// so that the file is never overwritten, and every persistent change says so with FileError.
class DescriptorRegistry {
public:
    static constexpr int kVersion = 1;

    DescriptorRegistry(std::filesystem::path folder, HostLog& log);

    std::filesystem::path File() const { return folder_ / "registry.json"; }

    // Stores a copy under key. Throws FileError when a persistent change cannot be saved (the
    // entry is kept for this run); Commit saves the others. A descriptor that JSON cannot hold (a number that is not
    // finite, a text that is not UTF-8) is kept for this run only and taken out of the file.
    void Register(const std::string& key, ActionDescriptor descriptor, bool persistent);
    // Removes the entry; false when there is none. Throws FileError like Register.
    bool Erase(const std::string& key);
    // The entry under key, or null.
    const ActionDescriptor* Find(const std::string& key) const;
    // Writes the persistent changes made since the last commit; throws FileError when it cannot
    // (the changes are kept for another try).
    void Commit();

private:
    struct Entry {
        ActionDescriptor descriptor;
        bool persistent = false;
    };
    using Stored = std::map<std::string, ActionDescriptor>;
    void Load();
    // The file's entries; none without a file. Throws FileError or FormatError.
    Stored Read() const;
    // Read, with a corrupt file set aside; throws FileError when the file cannot be read.
    Stored ReadOrSetAside();
    void SetAside(const std::string& problem);
    void Change(const std::string& key, std::optional<ActionDescriptor> stored);
    // What keeps descriptor out of the file, or none when it can be stored.
    static std::optional<std::string> Unstorable(const ActionDescriptor& descriptor);

    std::filesystem::path folder_;
    HostLog& log_;
    std::map<std::string, Entry> entries_;
    // Changes for the file by key: the descriptor to store, or none to take the key out.
    std::map<std::string, std::optional<ActionDescriptor>> changes_;
    bool saving_ = true;
};

}  // namespace FilterHost
