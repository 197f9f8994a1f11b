/*
 * Writes the text under a temporary name and renames it over the target, carrying the first errno
 * through the steps so that one place cleans up and throws.
 */
#include "FilterHost/AtomicFile.h"

#include "FilterHost/FileError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace FilterHost {

namespace {

// Returns 0 or the errno of the failing write.
int WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A zero return makes no progress and could loop forever, so it counts as EIO; a short
        // write just advances done and goes round again.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += size_t(written);
    }
    return 0;
}

}  // namespace

void AtomicFile::Write(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        throw FileError(file.string() + ": cannot create a temporary file: " + std::strerror(errno));
    int error = WriteAll(fd, text);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    // close runs even after an error, so the descriptor is not leaked, but its errno counts only
    // if nothing failed before.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        throw FileError(file.string() + ": cannot write: " + std::strerror(error));
    }
    // The new contents are already in place here, so failing to open or sync the folder is not
    // reported as a failed write.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
}

}  // namespace FilterHost
