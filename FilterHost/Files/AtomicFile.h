#pragma once

#include "FilterHost/Files/FilePieces.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace FilterHost {

// Replaces a file so that readers see the old contents or the new, never a part: the bytes go
// to a temporary file in the same folder, which is flushed to disk and renamed over the target,
// and the folder is synced. On failure the temporary is removed, the target is left as it was,
// and FileError names the file and the reason and carries the errno. The temporary's name holds
// the writer's process id; a later write of the same target removes those of processes that
// have ended.
class AtomicFile {
public:
    // Who may read the new file: its owner alone (the host's own state), or whoever the umask
    // lets read a newly made file (images the user asked for).
    enum class Access { Owner, Umask };
    // Asked before the temporary is made and again just before the rename, with every signal
    // held until the rename is done; false abandons the write (FileError: "not written").
    using Proceed = std::function<bool()>;

    // The pieces go to the file in order through gather writes, none copied.
    static void Write(const std::filesystem::path& file, const FilePieces& pieces, Access access = Access::Owner,
                      const Proceed& proceed = {});
    static void Write(const std::filesystem::path& file, std::span<const uint8_t> bytes, Access access = Access::Owner,
                      const Proceed& proceed = {});
    static void Write(const std::filesystem::path& file, std::string_view text, Access access = Access::Owner,
                      const Proceed& proceed = {});
};

}  // namespace FilterHost
