#include "FilterHost/ImageFiles/ImageFile.h"

#include "FilterHost/Documents/Orientation.h"
#include "FilterHost/Documents/SampleDepth.h"
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/ImageFormat.h"
#include "FilterHost/ImageFiles/ImageMetadata.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include <unistd.h>

namespace FilterHost {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& path, const std::string& reason) {
    throw FileError(path.string() + ": " + reason);
}

Document Upright(Document doc) {
    const int orientation = ImageMetadata::TakeOrientation(doc.origin);
    return Orientation::Upright(std::move(doc), orientation);
}

const ImageFormat& OutputFormat(const fs::path& path) {
    const ImageFormat* format = ImageFormat::OfExtension(path);
    if (!format) {
        Fail(path, "unknown image file extension \"" + path.extension().string() + "\" (use " +
                       ImageFormat::ExtensionNames() + ")");
    }
    return *format;
}

// The nearest 8-bit level, not the interface's truncation (see SampleDepth): a mask is a file's
// gray levels, which should read back as the levels they were written from.
uint8_t FirstSampleAs8Bit(const Document& doc, const uint8_t* pixel) {
    switch (doc.depth) {
    case 8:
        return *pixel;
    case 16: {
        uint16_t v = 0;
        std::memcpy(&v, pixel, 2);
        return SampleDepth::SixteenToNearestEight(v);
    }
    default: {
        float f = 0;
        std::memcpy(&f, pixel, 4);
        return SampleDepth::FloatToNearestEight(f);
    }
    }
}

}  // namespace

Document ImageFile::Read(const fs::path& path) {
    const RegularFile file(path);
    std::array<uint8_t, ImageFormat::kSignatureBytes> start{};
    const ImageFormat* format = ImageFormat::OfContent(std::span(start).first(file.ReadAt(0, start)));
    if (!format) {
        Fail(path, "not a " + ImageFormat::Names() + " file");
    }
    try {
        return Upright(format->read(file));
    } catch (const FileError& error) {
        Fail(path, error.what());
    }
}

void ImageFile::Write(const Document& doc, const fs::path& path, const AtomicFile::Proceed& proceed,
                      const WriteSettings& settings) {
    const ImageFormat& format = OutputFormat(path);
    FilePieces pieces;
    try {
        pieces = format.write(doc, settings);
    } catch (const FileError& error) {
        Fail(path, error.what());
    }
    AtomicFile::Write(path, pieces, AtomicFile::Access::Umask, proceed);
}

void ImageFile::RequireWritable(const Document& doc, const fs::path& path) {
    try {
        OutputFormat(path).requireLayout(DocumentLayout::Of(doc));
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
    // Read has already turned the mask upright, so these are its sizes after that turn.
    if (doc.width != width || doc.height != height) {
        Fail(path, "the mask is " + std::to_string(doc.width) + " x " + std::to_string(doc.height) +
                       " pixels, the document " + std::to_string(width) + " x " + std::to_string(height));
    }
    // Widened before multiplying, so that the product is not computed in 32 bits.
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    const size_t pixelBytes = doc.PixelBytes();
    // Steps by whole pixels and takes the first sample of each, so further planes of a gray image
    // are ignored.
    for (size_t i = 0; i < mask.size(); ++i) {
        mask[i] = FirstSampleAs8Bit(doc, doc.pixels.data() + i * pixelBytes);
    }
    return mask;
}

}  // namespace FilterHost
