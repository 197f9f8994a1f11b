#include "FilterHost/Files/AtomicFile.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Files/StaleTemporaries.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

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

// Creates ".<name>.<pid>.XXXXXX" beside the target, readable as access says; returns its
// descriptor, or -1 with errno set.
int CreateTemporary(const fs::path& folder, const fs::path& name, AtomicFile::Access access, fs::path& temporary) {
    const mode_t mode = access == AtomicFile::Access::Owner ? 0600 : 0666;
    const std::string prefix = StaleTemporaries::Prefix(name) + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temporary = folder / (prefix + RandomSuffix());
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

using Spans = std::vector<std::span<const uint8_t>>;

// Large files go in batches of this many bytes at most, each handed to the disk as soon as it is
// written, so that the fsync after the last waits for little more than it.
constexpr size_t kBatchBytes = size_t{8} << 20;

// How far the pieces are written: the first piece not wholly written, and how much of it is.
struct Cursor {
    size_t piece = 0;
    size_t offset = 0;
};

// What one writev takes from the cursor on: at most kBatchBytes, in at most IOV_MAX pieces.
std::vector<iovec> BatchFrom(const Spans& spans, Cursor at) {
    std::vector<iovec> batch;
    size_t bytes = 0;
    for (; at.piece < spans.size() && batch.size() < IOV_MAX && bytes < kBatchBytes; ++at.piece, at.offset = 0) {
        const size_t length = std::min(spans[at.piece].size() - at.offset, kBatchBytes - bytes);
        // writev takes a non-const base but only reads it.
        batch.push_back({const_cast<uint8_t*>(spans[at.piece].data() + at.offset), length});
        bytes += length;
    }
    return batch;
}

// The cursor count bytes further on, where a write that was cut short stopped.
Cursor Advance(const Spans& spans, Cursor at, size_t count) {
    while (count > 0) {
        const size_t step = std::min(count, spans[at.piece].size() - at.offset);
        at.offset += step;
        count -= step;
        if (at.offset == spans[at.piece].size())
            at = {at.piece + 1, 0};
    }
    return at;
}

// Writes the pieces (none empty) in order; returns 0 or the errno of the failing write.
int WriteAll(int fd, const Spans& spans) {
    uint64_t done = 0;
    for (Cursor at; at.piece < spans.size();) {
        const std::vector<iovec> batch = BatchFrom(spans, at);
        const ssize_t written = writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        sync_file_range(fd, off_t(done), off_t(written), SYNC_FILE_RANGE_WRITE);
        done += uint64_t(written);
        at = Advance(spans, at, size_t(written));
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

// Holds every signal that can be held while it lives, so that no handler runs in between.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_{};
};

bool Abandoned(const AtomicFile::Proceed& proceed) { return proceed && !proceed(); }

[[noreturn]] void Abandon(const fs::path& file) { throw FileError(file.string() + ": not written: cancelled"); }

// Renames temporary over file unless proceed says no, with the signals held from the question
// to the rename: a signal whose handler cancels the write comes either before (and the target
// is left as it was) or after the new file is in place. Returns 0 or the errno of the rename;
// -1 when abandoned.
int Commit(const fs::path& temporary, const fs::path& file, const AtomicFile::Proceed& proceed) {
    const HeldSignals held;
    if (Abandoned(proceed))
        return -1;
    return rename(temporary.c_str(), file.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void AtomicFile::Write(const fs::path& file, const FilePieces& pieces, Access access, const Proceed& proceed) {
    if (Abandoned(proceed))
        Abandon(file);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    StaleTemporaries::Remove(folder, file.filename());
    fs::path temporary;
    const int fd = CreateTemporary(folder, file.filename(), access, temporary);
    if (fd < 0) {
        const int error = errno;
        throw FileError(
            file.string() + ": cannot create a temporary file in " + folder.string() + ": " + std::strerror(error),
            error);
    }
    int error = WriteAll(fd, pieces.Spans());
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = Commit(temporary, file, proceed);
    if (error != 0)
        unlink(temporary.c_str());
    if (error < 0)
        Abandon(file);
    if (error != 0)
        throw FileError(file.string() + ": cannot write: " + std::strerror(error), error);
    SyncFolder(folder);
}

void AtomicFile::Write(const fs::path& file, std::span<const uint8_t> bytes, Access access, const Proceed& proceed) {
    FilePieces pieces;
    pieces.Borrow(bytes);
    Write(file, pieces, access, proceed);
}

void AtomicFile::Write(const fs::path& file, std::string_view text, Access access, const Proceed& proceed) {
    Write(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), access, proceed);
}

}  // namespace FilterHost
