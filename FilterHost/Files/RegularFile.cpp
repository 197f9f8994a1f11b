#include "FilterHost/Files/RegularFile.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/LargeBuffer.h"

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

// Why the file cannot be read, or nullptr.
const char* Refusal(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return "a folder, not a file";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (uint64_t(info.st_size) > kMaxFileBytes)
        return "the file is too large";
    return nullptr;
}

}  // namespace

RegularFile::RegularFile(const fs::path& file) : path_(file) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer; a regular file ignores the flag.
    fd_ = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        Fail(file, std::string("cannot open: ") + std::strerror(errno));
    struct stat info {};
    std::string problem;
    if (fstat(fd_, &info) != 0)
        problem = std::string("cannot read: ") + std::strerror(errno);
    else if (const char* refusal = Refusal(info))
        problem = refusal;
    if (!problem.empty()) {
        close(fd_);
        Fail(file, problem);
    }
    size_ = static_cast<uint64_t>(info.st_size);
}

RegularFile::~RegularFile() { close(fd_); }

size_t RegularFile::ReadAt(uint64_t offset, std::span<uint8_t> buffer) const {
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = pread(fd_, buffer.data() + done, buffer.size() - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Fail(path_, std::string("cannot read: ") + std::strerror(errno));
        if (got == 0)
            break;
        done += size_t(got);
    }
    return done;
}

std::vector<uint8_t> RegularFile::ReadAll() const {
    std::vector<uint8_t> bytes;
    LargeBuffer::Reserve(bytes, static_cast<size_t>(size_));
    bytes.resize(static_cast<size_t>(size_));
    bytes.resize(ReadAt(0, bytes));
    return bytes;
}

std::vector<uint8_t> RegularFile::ReadBytes(const fs::path& file) { return RegularFile(file).ReadAll(); }

// The bytes are copied as they are: no decoding, no line-ending changes, and zero bytes are kept.
std::string RegularFile::ReadText(const fs::path& file) {
    const std::vector<uint8_t> bytes = ReadBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace FilterHost
