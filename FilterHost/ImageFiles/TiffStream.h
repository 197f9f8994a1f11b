#pragma once

#include "FilterHost/Files/FilePieces.h"
#include "FilterHost/Files/RegularFile.h"

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace FilterHost {

// The bytes libtiff reads from a file (as libtiff asks for them) or writes into the growing
// output, through a client handle of libtiff's, and the first error libtiff reported. The output
// borrows what libtiff writes from the lent memory at its end (the document's rows), and copies
// the rest. A capturing stream keeps only the bytes written since the last Capture(): the strip
// that a helper thread has just compressed. A stream serves one handle on one thread.
struct TiffStream {
    using Handle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

    const RegularFile* file = nullptr;
    FilePieces* output = nullptr;
    std::span<const uint8_t> lent;
    std::vector<uint8_t>* captured = nullptr;
    uint64_t position = 0;
    uint64_t capturedEnd = 0;  // the size of the file a capturing stream pretends to write
    char message[200] = "";

    size_t Size() const;
    std::vector<uint8_t> Capture();

    // A libtiff handle over this stream ("rm" to read, "w" to write), empty when libtiff refuses;
    // each of libtiff's allocations for it is capped, its warnings are dropped.
    Handle Open(const char* mode);

    // A FileError of what, with libtiff's message when it gave one.
    [[noreturn]] void Fail(const std::string& what) const;
    // A FileError for a block that cannot be read, named by where it lies. libtiff's own message
    // numbers the last scanline it decoded (4294967295 before the first), not the block asked
    // for, so that part of it is left out.
    [[noreturn]] void FailBlock(const std::string& where) const;
};

}  // namespace FilterHost
