#pragma once

#include <filesystem>

namespace FilterHost {

// An exclusive flock on `.lock` in a folder, held while the object lives: processes that take
// it for the same folder run their read-modify-write of a file there one after the other.
// Throws FileError, naming the lock file, when it cannot be made or locked.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int descriptor_;
};

}  // namespace FilterHost
