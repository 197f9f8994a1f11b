#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Testing/PatternDocument.h"

#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace FilterHost::Testing {

// A document half noise, half flat areas and gradients, so that both ways of deflating and every
// PNG filter get their turn, and compressions have work to do.
inline Document MixedDocument(int32_t width, int32_t height, int32_t colorPlanes = 3, int32_t depth = 8,
                              bool alpha = false) {
    Document doc = PatternDocument(width, height, colorPlanes, depth, alpha);
    std::mt19937 random(7);
    const size_t sampleBytes = doc.SampleBytes();
    for (int32_t y = height / 2; y < height; ++y) {
        uint8_t* row = doc.Row(y);
        for (size_t i = 0; i < doc.RowBytes(); i += sampleBytes) {
            const auto noise = static_cast<uint8_t>(random() % 64);
            if (depth == 32) {
                const float v = float(noise) / 255.0f;
                std::memcpy(row + i, &v, 4);
            } else if (depth == 16) {
                const auto v = uint16_t(noise * 500);
                std::memcpy(row + i, &v, 2);
            } else {
                row[i] = noise;
            }
        }
    }
    return doc;
}

// What a program prints on its standard output.
inline std::vector<uint8_t> OutputOf(const std::string& command) {
    std::vector<uint8_t> output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.insert(output.end(), buffer, buffer + n);
    pclose(pipe);
    return output;
}

// The EXIF, XMP and IPTC that exiv2 reads from a file.
inline Exiv2::Image::AutoPtr MetadataOf(const std::filesystem::path& file) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    return image;
}

// An EXIF block holding the given tags.
inline std::vector<uint8_t> ExifBlock(const Exiv2::ExifData& exif) {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return blob;
}

}  // namespace FilterHost::Testing
