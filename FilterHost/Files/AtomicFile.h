#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace FilterHost {

// Replaces a file so that readers see the old contents or the new, never a part: the bytes go
// to a temporary file in the same folder, which is flushed to disk and renamed over the target,
// and the folder is synced. On failure the temporary is removed, the target is left as it was,
// and FileError names the file and the reason.
class AtomicFile {
public:
    // Who may read the new file: its owner alone (the host's own state), or whoever the umask
    // lets read a newly made file (images the user asked for).
    enum class Access { Owner, Umask };

    static void Write(const std::filesystem::path& file, std::span<const uint8_t> bytes, Access access = Access::Owner);
    static void Write(const std::filesystem::path& file, std::string_view text, Access access = Access::Owner);
};

}  // namespace FilterHost
