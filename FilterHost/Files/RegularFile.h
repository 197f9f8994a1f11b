#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace FilterHost {

// A file opened for reading that must be a regular one (or a link to one): a folder, a FIFO or a
// device is refused at once, without waiting for a writer as opening a FIFO would. Reads at an
// offset, so several threads can read one file at once. FileError names the file and the reason.
class RegularFile {
public:
    explicit RegularFile(const std::filesystem::path& file);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The size when the file was opened; a file that another process shortens since reads less.
    uint64_t Size() const { return size_; }
    // Up to buffer.size() bytes from offset: fewer only where the file ends.
    size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) const;
    // Every byte of the file, as far as it reaches now.
    std::vector<uint8_t> ReadAll() const;

    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
    static std::string ReadText(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace FilterHost
