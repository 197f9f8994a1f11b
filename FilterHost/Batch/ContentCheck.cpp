#include "FilterHost/Batch/ContentCheck.h"

#include "FilterHost/ImageFiles/ImageFormat.h"

#include <array>
#include <fstream>
#include <span>

namespace FilterHost {

std::string ContentCheck::Mismatch(const std::filesystem::path& file) {
    std::array<uint8_t, ImageFormat::kSignatureBytes> head{};
    std::ifstream stream(file, std::ios::binary);
    stream.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    const std::span<const uint8_t> bytes(head.data(), size_t(stream.gcount()));
    const ImageFormat* named = ImageFormat::OfExtension(file);
    const ImageFormat* held = ImageFormat::OfContent(bytes);
    if (!named || !held || named == held)
        return {};
    return file.string() + ": holds a " + held->name + " image, not " + named->name +
           " as its extension says; it is read as " + held->name;
}

}  // namespace FilterHost
