#pragma once

#include <filesystem>
#include <string>

namespace FilterHost {

// Replaces a file so that readers see the old contents or the new, never a part: the text goes
// to a temporary file in the same folder, which is flushed to disk and renamed over the target,
// and the folder is synced. On failure the temporary is removed, the target is left as it was,
// and FileError names the file and the reason.
class AtomicFile {
public:
    static void Write(const std::filesystem::path& file, const std::string& text);
};

}  // namespace FilterHost
