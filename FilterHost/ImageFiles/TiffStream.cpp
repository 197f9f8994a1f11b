#include "FilterHost/ImageFiles/TiffStream.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/ImageFiles/MemorySink.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace FilterHost {

namespace {

// Caps every single allocation libtiff makes for one file.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{1} << 30;
// Seeks past this are refused: no file we read or write comes near it.
constexpr uint64_t kMaxStreamOffset = uint64_t{1} << 40;

TiffStream& StreamOf(thandle_t handle) { return *static_cast<TiffStream*>(handle); }

tmsize_t ReadStream(thandle_t handle, void* buffer, tmsize_t length) {
    TiffStream& stream = StreamOf(handle);
    if (!stream.file || length < 0 || stream.position >= stream.Size()) {
        return 0;
    }
    size_t count = std::min<uint64_t>(static_cast<uint64_t>(length), stream.Size() - stream.position);
    try {
        count = stream.file->ReadAt(stream.position, {static_cast<uint8_t*>(buffer), count});
    } catch (const FileError& error) {
        std::snprintf(stream.message, sizeof stream.message, "%s", error.what());
        return -1;
    }
    stream.position += count;
    return static_cast<tmsize_t>(count);
}

// Whether bytes lie wholly within the lent memory.
bool Lent(std::span<const uint8_t> lent, std::span<const uint8_t> bytes) {
    const auto first = reinterpret_cast<uintptr_t>(lent.data());
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    return start >= first && start - first <= lent.size() && bytes.size() <= lent.size() - (start - first);
}

// Puts bytes at the output's position; false when memory runs out, which libtiff must hear as a
// failed write, not an exception.
bool Put(TiffStream& stream, std::span<const uint8_t> bytes) noexcept {
    try {
        if (stream.position == stream.output->Size() && Lent(stream.lent, bytes))
            stream.output->Borrow(bytes);
        else
            stream.output->Store(stream.position, bytes);
        return true;
    } catch (...) {
        return false;
    }
}

tmsize_t WriteStream(thandle_t handle, void* data, tmsize_t length) {
    TiffStream& stream = StreamOf(handle);
    if (stream.captured && length >= 0) {
        if (!MemorySink::Append(*stream.captured, data, static_cast<size_t>(length)))
            return -1;
        stream.position += static_cast<uint64_t>(length);
        stream.capturedEnd = std::max(stream.capturedEnd, stream.position);
        return length;
    }
    if (!stream.output || length < 0 ||
        !Put(stream, {static_cast<const uint8_t*>(data), static_cast<size_t>(length)})) {
        return -1;
    }
    stream.position += static_cast<uint64_t>(length);
    return length;
}

toff_t SeekStream(thandle_t handle, toff_t offset, int whence) {
    TiffStream& stream = StreamOf(handle);
    const uint64_t base = whence == SEEK_CUR ? stream.position : whence == SEEK_END ? stream.Size() : 0;
    // A negative offset arrives as its two's complement, so the sum wraps to the right place.
    const uint64_t target = base + offset;
    if (target > kMaxStreamOffset) {
        return static_cast<toff_t>(-1);
    }
    stream.position = target;
    return target;
}

int CloseStream(thandle_t) { return 0; }

toff_t StreamSize(thandle_t handle) { return StreamOf(handle).Size(); }

int MapStream(thandle_t, void**, toff_t*) { return 0; }

void UnmapStream(thandle_t, void*, toff_t) {}

int OnTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
    TiffStream& stream = StreamOf(user);
    if (stream.message[0] == '\0') {
        std::vsnprintf(stream.message, sizeof stream.message, format, args);
    }
    return 1;  // handled: libtiff prints nothing
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;  // warnings leave the image intact; the host does not print them
}

}  // namespace

size_t TiffStream::Size() const { return captured ? capturedEnd : output ? output->Size() : file ? file->Size() : 0; }

std::vector<uint8_t> TiffStream::Capture() { return std::exchange(*captured, {}); }

TiffStream::Handle TiffStream::Open(const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        throw FileError("out of memory for the TIFF codec");
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, this);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
    TIFF* tiff = TIFFClientOpenExt("image", mode, this, ReadStream, WriteStream, SeekStream, CloseStream, StreamSize,
                                   MapStream, UnmapStream, options);
    TIFFOpenOptionsFree(options);
    return Handle(tiff, TIFFClose);
}

void TiffStream::Fail(const std::string& what) const { throw FileError(message[0] ? what + ": " + message : what); }

void TiffStream::FailBlock(const std::string& where) const {
    std::string reason = message;
    const std::string misleading = "Read error at scanline ";
    if (const size_t end = reason.find("; "); reason.rfind(misleading, 0) == 0 && end != std::string::npos)
        reason.erase(0, end + 2);
    const std::string what = "corrupt TIFF image data in the " + where;
    throw FileError(reason.empty() ? what : what + ": " + reason);
}

}  // namespace FilterHost
