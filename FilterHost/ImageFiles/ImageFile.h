#pragma once

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/ImageFiles/WriteSettings.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace FilterHost {

// Image files as documents, in the formats of ImageFormat's table: PNG, TIFF and JPEG (see
// PngFile, TiffReader and TiffWriter, JpegFile for what each holds). Every failure is a
// FileError whose message names the file. Files are read and written on every core; nothing is
// shared between calls, so several threads may read and write at once.
class ImageFile {
public:
    // Reads the image upright (turned as its EXIF or TIFF orientation says), with its metadata
    // and compression in the document's origin; the format is found from the file's first bytes.
    static Document Read(const std::filesystem::path& path);

    // Writes the document in the format its extension names (.png, .tif, .tiff, .jpg, .jpeg), at
    // its depth and mode, or throws when that format cannot hold it. The file is replaced
    // atomically: the image goes to a temporary file in the same folder, which is flushed to disk
    // and renamed over the target; on any failure the temporary is removed and the target is
    // left as it was. proceed is asked once the image is encoded and again just before the
    // rename (see AtomicFile); false leaves the target as it was. The file keeps what the
    // document's origin holds as far as its format can (orientation 1), compressed as the
    // settings say, else as the input was, else as the format's default.
    static void Write(const Document& doc, const std::filesystem::path& path, const AtomicFile::Proceed& proceed = {},
                      const WriteSettings& settings = {});

    // Throws what Write would for the document's mode and depth and the path's extension,
    // and when the path's folder does not exist or cannot be written, before anything is made.
    static void RequireWritable(const Document& doc, const std::filesystem::path& path);

    // Reads a gray image of exactly width × height pixels as 8-bit gray, 16-bit and float
    // samples scaled to 0..255 (transparency ignored); an image in colour is a file error.
    static std::vector<uint8_t> ReadMask(const std::filesystem::path& path, int32_t width, int32_t height);
};

}  // namespace FilterHost
