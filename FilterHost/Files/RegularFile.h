#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace FilterHost {

// Reads a whole file that must be a regular one (or a link to one): a folder, a FIFO or a
// device is refused at once, without waiting for a writer as opening a FIFO would. FileError
// names the file and the reason.
class RegularFile {
public:
    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
    static std::string ReadText(const std::filesystem::path& file);
};

}  // namespace FilterHost
