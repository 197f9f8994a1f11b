#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/FilePieces.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/WriteSettings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace FilterHost {

// One image file format of the host: how it is named and recognised, its reader and writer, what
// it can hold. All() is the one table of them (PNG, TIFF, JPEG); whoever needs a format by a
// file's content, by its name's extension or for an option looks it up here. Readers and writers
// throw FileErrors that give the reason only; the caller adds the file's name.
struct ImageFormat {
    // A `--compression` word and the format's code for it.
    struct Compression {
        const char* word;
        uint16_t code;
    };

    // Enough of a file's start for every signature test.
    static constexpr size_t kSignatureBytes = 16;

    const char* name;  // "PNG", in messages
    // Lower case, without the dot, the format's usual one first.
    std::span<const char* const> extensions;
    // Whether the first bytes of a file (up to kSignatureBytes) are this format's.
    bool (*hasSignature)(std::span<const uint8_t> start);
    // The image as the file holds it (not yet turned upright), its metadata and compression in
    // the document's origin.
    Document (*read)(const RegularFile& file);
    // The file's pieces, with the origin's metadata as far as the format holds it; they may
    // borrow the document's rows.
    FilePieces (*write)(const Document& doc, const WriteSettings& settings);
    // Throws FileError when the format cannot hold a document of this layout.
    void (*requireLayout)(const DocumentLayout& layout);
    // The compressions an output of this format can be asked for; empty for most.
    std::span<const Compression> compressions;

    static std::span<const ImageFormat> All();
    // The format whose signature the file's first bytes have, or null.
    static const ImageFormat* OfContent(std::span<const uint8_t> start);
    // The format the path's extension names, in any case, or null.
    static const ImageFormat* OfExtension(const std::filesystem::path& path);
    // The format of this name; the name must be in the table.
    static const ImageFormat& Named(std::string_view name);

    // "PNG, TIFF or JPEG".
    static std::string Names();
    // ".png, .tif, .tiff, .jpg or .jpeg".
    static std::string ExtensionNames();
    // Every format's extensions in the table's order: png, tif, tiff, jpg, jpeg.
    static std::vector<std::string> Extensions();

    std::optional<uint16_t> CompressionNamed(std::string_view word) const;
    // "none|lzw|...".
    std::string CompressionWords() const;
};

}  // namespace FilterHost
