#pragma once

#include "FilterHost/Files/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace FilterHost {

// A file's bytes in memory, but for the ranges left out (an image's pixel data, read elsewhere),
// which read as zeros and take no memory: what a metadata reader needs of a large image file
// without a second copy of its pixels. A file shortened while it is read leaves zeros too.
class FileOutline {
public:
    struct Range {
        uint64_t offset;
        uint64_t length;
    };

    FileOutline(const RegularFile& file, std::vector<Range> leftOut);
    ~FileOutline();
    FileOutline(const FileOutline&) = delete;
    FileOutline& operator=(const FileOutline&) = delete;

    std::span<const uint8_t> Bytes() const { return {data_, size_}; }

private:
    void ReadAllBut(const RegularFile& file, std::vector<Range> leftOut);

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace FilterHost
