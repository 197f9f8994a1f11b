// The table of image formats: each found by every spelling of its extensions and by the files its
// writer makes (and by no other format's signature), and the layouts it says it holds exactly
// those its writer writes.
#include "FilterHost/Base/FileError.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/ImageFiles/ImageFormat.h"
#include "FilterHost/Testing/PatternDocument.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace FilterHost {
namespace {

using Kind = DocumentLayout::Kind;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

TEST(ImageFormatTest, EachFormatIsFoundByItsExtensionsAndByTheFilesItWrites) {
    const Testing::TempFolder temp;
    for (const ImageFormat& format : ImageFormat::All()) {
        SCOPED_TRACE(format.name);
        for (const std::string extension : format.extensions) {
            EXPECT_EQ(ImageFormat::OfExtension("image." + extension), &format) << extension;
            EXPECT_EQ(ImageFormat::OfExtension("IMAGE." + Upper(extension)), &format) << extension;
        }
        const std::filesystem::path file = temp / ("image." + std::string(format.extensions.front()));
        ImageFile::Write(Testing::PatternDocument(9, 7), file);
        const RegularFile written(file);
        std::array<uint8_t, ImageFormat::kSignatureBytes> start{};
        const std::span<const uint8_t> head = std::span(start).first(written.ReadAt(0, start));
        for (const ImageFormat& other : ImageFormat::All())
            EXPECT_EQ(other.hasSignature(head), &other == &format) << other.name << "'s signature";
    }
    EXPECT_EQ(ImageFormat::OfExtension("image.bmp"), nullptr);
    EXPECT_EQ(ImageFormat::OfExtension("png"), nullptr);  // a name, not an extension
    const std::string text = "not an image at all";
    EXPECT_EQ(ImageFormat::OfContent({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), nullptr);
    EXPECT_EQ(ImageFormat::OfContent({}), nullptr);
}

TEST(ImageFormatTest, AFormatRefusesExactlyTheLayoutsItsWriterCannotWrite) {
    struct Shape {
        Kind kind;
        int32_t depth;
    };
    const Shape shapes[] = {{Kind::Gray, 8}, {Kind::Gray, 16}, {Kind::Gray, 32}, {Kind::RGB, 8}, {Kind::RGB, 16},
                            {Kind::RGB, 32}, {Kind::CMYK, 8},  {Kind::CMYK, 16}, {Kind::Lab, 8}, {Kind::Lab, 16}};
    for (const ImageFormat& format : ImageFormat::All()) {
        size_t held = 0;
        for (const Shape& shape : shapes) {
            for (const bool alpha : {false, true}) {
                const DocumentLayout layout(shape.kind, shape.depth, 5, 3, alpha);
                SCOPED_TRACE(std::string(format.name) + ", " + layout.Describe());
                bool holds = true;
                try {
                    format.requireLayout(layout);
                } catch (const FileError&) {
                    holds = false;
                }
                bool writes = true;
                try {
                    format.write(layout.NewDocument(72), {});
                } catch (const FileError&) {
                    writes = false;
                }
                EXPECT_EQ(holds, writes);
                held += holds;
            }
        }
        EXPECT_GT(held, 0u) << format.name;
    }
}

}  // namespace
}  // namespace FilterHost
