#include "FilterHost/Files/AtomicFile.h"

#include "FilterHost/Files/FileError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>

namespace FilterHost {

namespace {

namespace fs = std::filesystem;

constexpr int kTemporaryAttempts = 100;

std::string RandomSuffix() {
    thread_local std::mt19937_64 generator(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<uint64_t>(getpid()));
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix)
        c = kLetters[generator() % (sizeof kLetters - 1)];
    return suffix;
}

// Creates ".<name>.XXXXXX" beside the target, readable as access says; returns its descriptor,
// or -1 with errno set.
int CreateTemporary(const fs::path& folder, const fs::path& name, AtomicFile::Access access, fs::path& temporary) {
    const mode_t mode = access == AtomicFile::Access::Owner ? 0600 : 0666;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temporary = folder / ("." + name.string() + "." + RandomSuffix());
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Returns 0 or the errno of the failing write.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += size_t(written);
    }
    return 0;
}

// Makes the rename itself durable. A folder that cannot be synced still holds the new file.
void SyncFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

void AtomicFile::Write(const fs::path& file, std::span<const uint8_t> bytes, Access access) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::path temporary;
    const int fd = CreateTemporary(folder, file.filename(), access, temporary);
    if (fd < 0)
        throw FileError(file.string() + ": cannot create a temporary file in " + folder.string() + ": " +
                        std::strerror(errno));
    int error = WriteAll(fd, bytes);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        throw FileError(file.string() + ": cannot write: " + std::strerror(error));
    }
    SyncFolder(folder);
}

void AtomicFile::Write(const fs::path& file, std::string_view text, Access access) {
    Write(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), access);
}

}  // namespace FilterHost
