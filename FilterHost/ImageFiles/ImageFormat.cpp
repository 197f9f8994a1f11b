#include "FilterHost/ImageFiles/ImageFormat.h"

#include "FilterHost/ImageFiles/JpegFile.h"
#include "FilterHost/ImageFiles/PngFile.h"
#include "FilterHost/ImageFiles/TiffReader.h"
#include "FilterHost/ImageFiles/TiffWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace FilterHost {

namespace {

constexpr const char* kPngExtensions[] = {"png"};
constexpr const char* kTiffExtensions[] = {"tif", "tiff"};
constexpr const char* kJpegExtensions[] = {"jpg", "jpeg"};

// "a, b or c".
std::string InWords(const std::vector<std::string>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

std::string LowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::span<const ImageFormat> ImageFormat::All() {
    static const std::array<ImageFormat, 3> formats{{
        {"PNG", kPngExtensions, PngFile::HasSignature, PngFile::Read, PngFile::Write, PngFile::RequireLayout, {}},
        {"TIFF", kTiffExtensions, TiffReader::HasSignature, TiffReader::Read, TiffWriter::Write,
         TiffWriter::RequireLayout, TiffWriter::Compressions()},
        {"JPEG", kJpegExtensions, JpegFile::HasSignature, JpegFile::Read, JpegFile::Write, JpegFile::RequireLayout, {}},
    }};
    return formats;
}

const ImageFormat* ImageFormat::OfContent(std::span<const uint8_t> start) {
    for (const ImageFormat& format : All())
        if (format.hasSignature(start))
            return &format;
    return nullptr;
}

const ImageFormat* ImageFormat::OfExtension(const std::filesystem::path& path) {
    const std::string extension = LowerExtension(path);
    for (const ImageFormat& format : All())
        for (const char* own : format.extensions)
            if (extension == std::string(".") + own)
                return &format;
    return nullptr;
}

const ImageFormat& ImageFormat::Named(std::string_view name) {
    for (const ImageFormat& format : All())
        if (name == format.name)
            return format;
    throw std::invalid_argument("no image format is named " + std::string(name));
}

std::string ImageFormat::Names() {
    std::vector<std::string> names;
    for (const ImageFormat& format : All())
        names.emplace_back(format.name);
    return InWords(names);
}

std::string ImageFormat::ExtensionNames() {
    std::vector<std::string> extensions = Extensions();
    for (std::string& extension : extensions)
        extension.insert(0, ".");
    return InWords(extensions);
}

std::vector<std::string> ImageFormat::Extensions() {
    std::vector<std::string> extensions;
    for (const ImageFormat& format : All())
        extensions.insert(extensions.end(), format.extensions.begin(), format.extensions.end());
    return extensions;
}

std::optional<uint16_t> ImageFormat::CompressionNamed(std::string_view word) const {
    for (const Compression& compression : compressions)
        if (word == compression.word)
            return compression.code;
    return std::nullopt;
}

std::string ImageFormat::CompressionWords() const {
    std::string words;
    for (const Compression& compression : compressions)
        words += (words.empty() ? "" : "|") + std::string(compression.word);
    return words;
}

}  // namespace FilterHost
