#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/RegularFile.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/ImageFiles/ImageFormat.h"
#include "FilterHost/ImageFiles/TiffWriter.h"
#include "FilterHost/ImageFiles/tests/ImageFilesTesting.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <memory>
#include <string>

namespace FilterHost {
namespace {

using Testing::MixedDocument;

struct TiffTags {
    uint16_t compression = 0;
    // libtiff leaves the variable untouched when the codec has no predictor tag, as with PackBits,
    // so this start value is what the test then sees.
    uint16_t predictor = PREDICTOR_NONE;
    uint32_t strips = 0;
};

// A file that does not open gives the defaults: compression 0 matches no entry of kCompressions
// and 0 strips fails the strip check, so the caller needs no test of its own.
TiffTags TagsOf(const std::filesystem::path& file) {
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(file.c_str(), "r"), TIFFClose);
    TiffTags tags;
    if (!tiff)
        return tags;
    TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &tags.compression);
    TIFFGetField(tiff.get(), TIFFTAG_PREDICTOR, &tags.predictor);
    tags.strips = TIFFNumberOfStrips(tiff.get());
    return tags;
}

struct Layout {
    int32_t planes;
    int32_t depth;
    bool alpha;
    uint16_t predictor;  // what LZW, Deflate, ZSTD and LZMA use at this depth
};

constexpr Layout kLayouts[] = {
    {3, 8, false, PREDICTOR_HORIZONTAL},
    {3, 16, true, PREDICTOR_HORIZONTAL},
    {1, 32, false, PREDICTOR_FLOATINGPOINT},
};

// The code is the tag expected in the file; predicted tells whether the layout's predictor is
// expected with it. JPEG cannot stand here because its pixels do not read back equal.
constexpr struct {
    const char* word;
    uint16_t code;
    bool predicted;
} kCompressions[] = {
    {"none", COMPRESSION_NONE, false},
    {"lzw", COMPRESSION_LZW, true},
    {"deflate", COMPRESSION_ADOBE_DEFLATE, true},
    {"packbits", COMPRESSION_PACKBITS, false},
    {"zstd", COMPRESSION_ZSTD, true},
    {"lzma", COMPRESSION_LZMA, true},
};

std::optional<uint16_t> TiffCompression(const char* word) { return ImageFormat::Named("TIFF").CompressionNamed(word); }

// Large enough for several strips, compressed on several threads and read on several.
constexpr int32_t kWidth = 1100;
// With the width this makes 3.3 MB of samples at 8-bit RGB, 8.8 MB at 16-bit RGB with alpha and
// 4.4 MB as float gray.
constexpr int32_t kHeight = 1000;

// Every compression writes what reads back equal, with its predictor, and a file read and written
// again without a choice keeps the compression it had.
TEST(TiffCompressionTest, EveryCompressionRoundTripsWithItsPredictorAndIsKept) {
    const Testing::TempFolder temp;
    for (const Layout& layout : kLayouts) {
        const Document doc = MixedDocument(kWidth, kHeight, layout.planes, layout.depth, layout.alpha);
        for (const auto& compression : kCompressions) {
            SCOPED_TRACE(std::string(compression.word) + " at " + std::to_string(layout.depth) + " bits");
            const auto code = TiffCompression(compression.word);
            ASSERT_EQ(code, compression.code);
            ImageFile::Write(doc, temp / "chosen.tif", {}, {code, {}, {}});
            const TiffTags tags = TagsOf(temp / "chosen.tif");
            EXPECT_EQ(tags.compression, compression.code);
            EXPECT_EQ(tags.predictor, compression.predicted ? layout.predictor : PREDICTOR_NONE);
            EXPECT_GT(tags.strips, 1u);

            const Document read = ImageFile::Read(temp / "chosen.tif");
            EXPECT_EQ(read.pixels, doc.pixels);
            ImageFile::Write(read, temp / "kept.tif");
            EXPECT_EQ(TagsOf(temp / "kept.tif").compression, compression.code);
            EXPECT_EQ(ImageFile::Read(temp / "kept.tif").pixels, doc.pixels);
        }
    }
}

// Uncompressed strips are the document's rows, borrowed in one piece, where its samples are as in
// the file; written through its pieces, the file is byte for byte the one encoded into a buffer.
TEST(TiffCompressionTest, UncompressedRowsAreBorrowedAndWrittenAsTheFileInOneBuffer) {
    const Testing::TempFolder temp;
    const WriteSettings uncompressed{COMPRESSION_NONE, {}, {}};
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(std::to_string(layout.depth) + " bits");
        Document doc = MixedDocument(kWidth, kHeight, layout.planes, layout.depth, layout.alpha);
        doc.origin.xmp = std::string(5000, ' ');  // a tag whose data lies beyond the directory
        const FilePieces pieces = TiffWriter::Encode(doc, uncompressed, TiffWriter::Rows::Borrowed);
        const std::vector<std::span<const uint8_t>> spans = pieces.Spans();
        const bool rowsBorrowed = std::any_of(spans.begin(), spans.end(), [&](std::span<const uint8_t> span) {
            return span.data() == doc.pixels.data() && span.size() == doc.pixels.size();
        });
        EXPECT_EQ(rowsBorrowed, layout.depth != 16);  // 16-bit samples are scaled for the file
        AtomicFile::Write(temp / "pieces.tif", pieces);
        EXPECT_EQ(RegularFile::ReadBytes(temp / "pieces.tif"),
                  TiffWriter::Encode(doc, uncompressed, TiffWriter::Rows::Copied).Flatten());
    }
}

TEST(TiffCompressionTest, ACompressionThatCannotHoldTheLayoutGivesLzwAndPlainDocumentsToo) {
    const Testing::TempFolder temp;
    // JPEG holds 8-bit gray and RGB without transparency only.
    const Document refused[] = {MixedDocument(64, 48, 3, 16), MixedDocument(64, 48, 3, 8, true),
                                DocumentLayout(DocumentLayout::Kind::CMYK, 8, 64, 48, false).NewDocument(72)};
    for (const Document& doc : refused) {
        SCOPED_TRACE(DocumentLayout::Of(doc).Describe());
        ImageFile::Write(doc, temp / "refused.tif", {}, {TiffCompression("jpeg"), {}, {}});
        EXPECT_EQ(TagsOf(temp / "refused.tif").compression, COMPRESSION_LZW);
        EXPECT_EQ(ImageFile::Read(temp / "refused.tif").pixels, doc.pixels);
    }

    ImageFile::Write(MixedDocument(64, 48), temp / "png-born.tif");
    EXPECT_EQ(TagsOf(temp / "png-born.tif").compression, COMPRESSION_LZW);
    EXPECT_FALSE(TiffCompression("ccitt"));
}

// Several strips, of a number of rows that JPEG needs rounded to a multiple of 8 (a megabyte is
// 317.8 rows of 1100 RGB pixels).
TEST(TiffCompressionTest, JpegCompressionKeepsTheQualityNearTheImage) {
    const Testing::TempFolder temp;
    const Document doc = Testing::PatternDocument(1100, 700);
    ImageFile::Write(doc, temp / "jpeg.tif", {}, {TiffCompression("jpeg"), 95, {}});
    EXPECT_EQ(TagsOf(temp / "jpeg.tif").compression, COMPRESSION_JPEG);
    EXPECT_EQ(TagsOf(temp / "jpeg.tif").strips, 3u);
    const Document read = ImageFile::Read(temp / "jpeg.tif");
    ASSERT_EQ(read.pixels.size(), doc.pixels.size());
    size_t far = 0;
    for (size_t i = 0; i < doc.pixels.size(); ++i)
        far += std::abs(int(read.pixels[i]) - int(doc.pixels[i])) > 24;
    EXPECT_LT(far, doc.pixels.size() / 100);
}

// libpng's reading of the image data, row by row, with the Adler-32 checksum checked.
std::vector<uint8_t> PixelsByLibpng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return pixels;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: four bytes a pixel, 5,600,000 for 1400 x 1000.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without gaps. On failure the partly filled buffer is emptied,
    // so it cannot equal the document.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        pixels.clear();
    return pixels;
}

TEST(ParallelPngTest, TheImageDeflatedInPiecesDecodesAlikeWithLibpngAndImageMagick) {
    const Testing::TempFolder temp;
    // Several pieces of a megabyte, some noise and some flat, at the default level and the
    // searching one.
    const Document doc = MixedDocument(1400, 1000, 3, 8, true);
    for (const int level : {6, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ImageFile::Write(doc, temp / "pieces.png", {}, {{}, {}, level});
        EXPECT_EQ(PixelsByLibpng(temp / "pieces.png"), doc.pixels);
        EXPECT_EQ(Testing::OutputOf("convert " + (temp / "pieces.png").string() + " -depth 8 rgba:-"), doc.pixels);
    }
    const Document deep = MixedDocument(700, 600, 1, 16);
    ImageFile::Write(deep, temp / "deep.png");
    EXPECT_EQ(ImageFile::Read(temp / "deep.png").pixels, deep.pixels);
    ImageFile::Write(deep, temp / "deep.tif");
    // Both files go through the same conversion, so the byte order ImageMagick gives 16-bit
    // samples does not matter to the comparison.
    EXPECT_EQ(Testing::OutputOf("convert " + (temp / "deep.png").string() + " -depth 16 gray:-"),
              Testing::OutputOf("convert " + (temp / "deep.tif").string() + " -depth 16 gray:-"));
}

}  // namespace
}  // namespace FilterHost
