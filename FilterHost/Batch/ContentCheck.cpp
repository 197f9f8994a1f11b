/*
 * Sets the kind a file's extension names against the kind its first bytes show, both looked up in
 * one table, and reports only when both are known and differ.
 */
#include "FilterHost/Batch/ContentCheck.h"

#include "FilterHost/ImageFiles/JpegFile.h"
#include "FilterHost/ImageFiles/PngFile.h"
#include "FilterHost/ImageFiles/TiffFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <span>
#include <vector>

namespace FilterHost {

namespace {

struct Kind {
    const char* name;
    std::vector<std::string> extensions;
    bool (*hasSignature)(std::span<const uint8_t>);
};

const std::array<Kind, 3>& Kinds() {
    // A single shared table, which lets Mismatch compare entries by address.
    static const std::array<Kind, 3> kinds{{
        {"PNG", {".png"}, PngFile::HasSignature},
        {"TIFF", {".tif", ".tiff"}, TiffFile::HasSignature},
        {"JPEG", {".jpg", ".jpeg"}, JpegFile::HasSignature},
    }};
    return kinds;
}

std::string LowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, and a plain char can be negative.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

}  // namespace

std::string ContentCheck::Mismatch(const std::filesystem::path& file) {
    std::array<uint8_t, 16> head{};
    std::ifstream stream(file, std::ios::binary);
    stream.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    // Cut to the bytes actually read, so the zeros after a short file's end are not taken for
    // content; a file that cannot be opened gives an empty span.
    const std::span<const uint8_t> bytes(head.data(), size_t(stream.gcount()));
    const std::string extension = LowerExtension(file);
    const Kind* named = nullptr;
    const Kind* held = nullptr;
    for (const Kind& kind : Kinds()) {
        if (std::find(kind.extensions.begin(), kind.extensions.end(), extension) != kind.extensions.end())
            named = &kind;
        if (kind.hasSignature(bytes))
            held = &kind;
    }
    // photo.JPG holding PNG data has JPEG named and PNG held, which gives a note; photo.bmp has no
    // named kind and gives none.
    if (!named || !held || named == held)
        return {};
    return file.string() + ": holds a " + held->name + " image, not " + named->name +
           " as its extension says; it is read as " + held->name;
}

}  // namespace FilterHost
