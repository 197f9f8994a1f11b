#include "FilterHost/Files/FolderLock.h"

#include "FilterHost/Base/FileError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace FilterHost {

namespace {

int Locked(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail if the lock file is a symbolic link.
    const int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        throw FileError(file.string() + ": cannot open the lock file (" + std::strerror(errno) + ")");
    int result;
    do
        result = flock(descriptor, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // The reason is taken before close, which may change errno.
        const std::string reason = std::strerror(errno);
        close(descriptor);
        throw FileError(file.string() + ": cannot lock (" + reason + ")");
    }
    return descriptor;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : descriptor_(Locked(folder / ".lock")) {}

// Closing the file releases the lock.
FolderLock::~FolderLock() { close(descriptor_); }

}  // namespace FilterHost
