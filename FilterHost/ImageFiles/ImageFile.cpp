#include "FilterHost/ImageFiles/ImageFile.h"

#include "FilterHost/Documents/Orientation.h"
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/ImageMetadata.h"
#include "FilterHost/ImageFiles/JpegFile.h"
#include "FilterHost/ImageFiles/PngFile.h"
#include "FilterHost/ImageFiles/TiffFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <unistd.h>

namespace FilterHost {

namespace fs = std::filesystem;

namespace {

enum class Format { Png, Tiff, Jpeg };

// Enough of a file's start to tell its format.
constexpr size_t kSignatureBytes = 16;

[[noreturn]] void Fail(const fs::path& path, const std::string& reason) {
    throw FileError(path.string() + ": " + reason);
}

std::optional<Format> FormatOfContent(std::span<const uint8_t> bytes) {
    if (PngFile::HasSignature(bytes)) {
        return Format::Png;
    }
    if (TiffFile::HasSignature(bytes)) {
        return Format::Tiff;
    }
    if (JpegFile::HasSignature(bytes)) {
        return Format::Jpeg;
    }
    return std::nullopt;
}

std::optional<Format> FormatOfExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") {
        return Format::Png;
    }
    if (extension == ".tif" || extension == ".tiff") {
        return Format::Tiff;
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return Format::Jpeg;
    }
    return std::nullopt;
}

Document DecodePixels(Format format, std::span<const uint8_t> bytes) {
    switch (format) {
    case Format::Png:
        return PngFile::Decode(bytes);
    case Format::Tiff:
        return TiffFile::Decode(bytes);
    case Format::Jpeg:
        return JpegFile::Decode(bytes);
    }
    throw FileError("unknown format");
}

Document Upright(Document doc) {
    const int orientation = ImageMetadata::TakeOrientation(doc.origin);
    return Orientation::Upright(std::move(doc), orientation);
}

// The image upright, with what the file held besides its pixels (PNG reads its own chunks).
// A TIFF is read as libtiff asks for its parts, so that its pixels go to the document without
// a copy of the whole file in between; the other formats are compressed through and through.
Document Decode(Format format, const RegularFile& file) {
    if (format == Format::Tiff) {
        return Upright(TiffFile::Read(file));
    }
    const std::vector<uint8_t> bytes = file.ReadAll();
    Document doc = DecodePixels(format, bytes);
    if (format != Format::Png) {
        ImageMetadata::ReadFrom(bytes, doc.origin);
    }
    return Upright(std::move(doc));
}

// A TIFF may borrow the document's rows, unless exiv2 is to rewrite it, which takes it in one
// buffer.
FilePieces Encode(Format format, const Document& doc, const WriteSettings& settings) {
    switch (format) {
    case Format::Png:
        return FilePieces(PngFile::Encode(doc, settings));
    case Format::Tiff:
        if (!ImageMetadata::Rewrites(doc.origin, true)) {
            return TiffFile::Encode(doc, settings, TiffFile::Rows::Borrowed);
        }
        return FilePieces(
            ImageMetadata::AddTo(TiffFile::Encode(doc, settings, TiffFile::Rows::Copied).Flatten(), doc.origin, true));
    case Format::Jpeg:
        return FilePieces(ImageMetadata::AddTo(JpegFile::Encode(doc, settings), doc.origin, false));
    }
    throw FileError("unknown format");
}

Format OutputFormat(const fs::path& path) {
    const std::optional<Format> format = FormatOfExtension(path);
    if (!format) {
        Fail(path, "unknown image file extension \"" + path.extension().string() +
                       "\" (use .png, .tif, .tiff, .jpg or .jpeg)");
    }
    return *format;
}

// TIFF holds every mode and depth a document has.
void RequireLayout(Format format, const DocumentLayout& layout) {
    if (format == Format::Png) {
        PngFile::RequireLayout(layout);
    } else if (format == Format::Jpeg) {
        JpegFile::RequireLayout(layout);
    }
}

uint8_t FirstSampleAs8Bit(const Document& doc, const uint8_t* pixel) {
    switch (doc.depth) {
    case 8:
        return *pixel;
    case 16: {
        uint16_t v = 0;
        std::memcpy(&v, pixel, 2);
        return static_cast<uint8_t>((std::min<uint32_t>(v, 32768) * 255 + 16384) / 32768);
    }
    default: {
        float f = 0;
        std::memcpy(&f, pixel, 4);
        // Written so that NaN gives 0.
        return f > 0 ? static_cast<uint8_t>(f < 1 ? std::lround(f * 255) : 255) : 0;
    }
    }
}

}  // namespace

Document ImageFile::Read(const fs::path& path) {
    const RegularFile file(path);
    std::array<uint8_t, kSignatureBytes> start{};
    const std::optional<Format> format = FormatOfContent(std::span(start).first(file.ReadAt(0, start)));
    if (!format) {
        Fail(path, "not a PNG, TIFF or JPEG file");
    }
    try {
        return Decode(*format, file);
    } catch (const FileError& error) {
        Fail(path, error.what());
    }
}

void ImageFile::Write(const Document& doc, const fs::path& path, const AtomicFile::Proceed& proceed,
                      const WriteSettings& settings) {
    const Format format = OutputFormat(path);
    FilePieces pieces;
    try {
        pieces = Encode(format, doc, settings);
    } catch (const FileError& error) {
        Fail(path, error.what());
    }
    AtomicFile::Write(path, pieces, AtomicFile::Access::Umask, proceed);
}

void ImageFile::RequireWritable(const Document& doc, const fs::path& path) {
    try {
        RequireLayout(OutputFormat(path), DocumentLayout::Of(doc));
    } catch (const FileError& error) {
        Fail(path, error.what());
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code error;
    if (!fs::exists(folder, error)) {
        Fail(path, "the folder " + folder.string() + " does not exist");
    }
    if (!fs::is_directory(folder, error)) {
        Fail(path, folder.string() + " is not a folder");
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        Fail(path, "the folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")");
    }
}

std::vector<uint8_t> ImageFile::ReadMask(const fs::path& path, int32_t width, int32_t height) {
    const Document doc = Read(path);
    // Colour would have to be reduced to one channel somehow, and any way is a guess.
    if (doc.colorPlanes != 1)
        Fail(path, "the mask has " + std::to_string(doc.colorPlanes) +
                       " colour channels; a mask is a gray image (0 outside, 255 inside)");
    if (doc.width != width || doc.height != height) {
        Fail(path, "the mask is " + std::to_string(doc.width) + " x " + std::to_string(doc.height) +
                       " pixels, the document " + std::to_string(width) + " x " + std::to_string(height));
    }
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    const size_t pixelBytes = doc.PixelBytes();
    for (size_t i = 0; i < mask.size(); ++i) {
        mask[i] = FirstSampleAs8Bit(doc, doc.pixels.data() + i * pixelBytes);
    }
    return mask;
}

}  // namespace FilterHost
