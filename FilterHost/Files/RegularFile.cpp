/*
 * Loads a regular file into memory. The file is opened first and then checked through its
 * descriptor, so the type and size belong to the file that is read even if the path is replaced
 * meanwhile.
 */
#include "FilterHost/Files/RegularFile.h"

#include "FilterHost/Documents/LargeBuffer.h"
#include "FilterHost/Files/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace FilterHost {

namespace {

namespace fs = std::filesystem;

// 4 GiB; a file of exactly this size is still accepted.
constexpr uint64_t kMaxFileBytes = uint64_t{4} << 30;

[[noreturn]] void Fail(const fs::path& file, const std::string& reason) {
    throw FileError(file.string() + ": " + reason);
}

// The descriptor closes with the object.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads up to bytes.size() bytes; returns how many there were.
size_t ReadAll(const fs::path& file, int fd, std::vector<uint8_t>& bytes) {
    // read may return fewer bytes than asked, so the loop goes on until the buffer is full or the
    // file ends, and retries when a signal interrupts it.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Fail(file, std::string("cannot read: ") + std::strerror(errno));
        if (got == 0)
            break;
        done += size_t(got);
    }
    return done;
}

}  // namespace

std::vector<uint8_t> RegularFile::ReadBytes(const fs::path& file) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer; a regular file ignores the flag.
    const Descriptor fd(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        Fail(file, std::string("cannot open: ") + std::strerror(errno));
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0)
        Fail(file, std::string("cannot read: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        Fail(file, S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
    if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes)
        Fail(file, "the file is too large");
    std::vector<uint8_t> bytes;
    LargeBuffer::Reserve(bytes, static_cast<size_t>(info.st_size));
    bytes.resize(static_cast<size_t>(info.st_size));
    // If the file shrank after fstat, the count from ReadAll cuts off the unread tail; bytes
    // appended after fstat are not read.
    bytes.resize(ReadAll(file, fd.Get(), bytes));
    return bytes;
}

// The bytes are copied as they are: no decoding, no line-ending changes, and zero bytes are kept.
std::string RegularFile::ReadText(const fs::path& file) {
    const std::vector<uint8_t> bytes = ReadBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace FilterHost
