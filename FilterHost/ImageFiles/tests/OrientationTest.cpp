#include "FilterHost/Base/FileError.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/ImageFiles/tests/ImageFilesTesting.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace FilterHost {
namespace {

// The upright picture: three cells across, two down, each kCell pixels square and of its own gray.
//   a b c
//   d e f
constexpr int32_t kCell = 16;
constexpr std::array<uint8_t, 6> kGray = {20, 60, 100, 140, 180, 220};  // a .. f
enum Cell { a, b, c, d, e, f };

// How a camera stores the picture for each orientation (rows of cells, top first): what a viewer
// turns to show it upright.
struct Stored {
    int orientation;
    int columns;
    std::vector<Cell> cells;
};
const Stored kStored[] = {
    {1, 3, {a, b, c, d, e, f}}, {2, 3, {c, b, a, f, e, d}}, {3, 3, {f, e, d, c, b, a}}, {4, 3, {d, e, f, a, b, c}},
    {5, 2, {a, d, b, e, c, f}}, {6, 2, {c, f, b, e, a, d}}, {7, 2, {f, c, e, b, d, a}}, {8, 2, {d, a, e, b, f, c}},
};

Document CellsDocument(int columns, const std::vector<Cell>& cells) {
    const int rows = int(cells.size()) / columns;
    Document doc = Testing::PatternDocument(columns * kCell, rows * kCell, 1);
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x)
            doc.Row(y)[x] = kGray[cells[size_t(y / kCell * columns + x / kCell)]];
    return doc;
}

Exiv2::ExifData Tags(int orientation) {
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    exif["Exif.Image.Artist"] = "Ann";
    return exif;
}

// A TIFF whose own orientation tag says how it is stored.
void WriteOrientedTiff(const Document& doc, int orientation, const std::filesystem::path& file) {
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(file.c_str(), "w"), TIFFClose);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, doc.width);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, doc.height);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff.get(), TIFFTAG_ORIENTATION, orientation);
    for (int32_t y = 0; y < doc.height; ++y)
        TIFFWriteScanline(tiff.get(), const_cast<uint8_t*>(doc.Row(y)), uint32_t(y), 0);
}

// The gray at the middle of every cell, which JPEG keeps within a few levels.
std::vector<int> CellGrays(const Document& doc) {
    std::vector<int> grays;
    for (int32_t y = kCell / 2; y < doc.height; y += kCell)
        for (int32_t x = kCell / 2; x < doc.width; x += kCell)
            grays.push_back(doc.Row(y)[x * doc.Planes()]);
    return grays;
}

int OrientationIn(const std::vector<uint8_t>& block) {
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, block.data(), uint32_t(block.size()));
    const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    return tag == exif.end() ? 0 : int(tag->toLong());
}

// Every format, every orientation: the document opens upright, and what it carries on says 1.
TEST(OrientationTest, TheEightOrientationsOpenUprightInEveryFormat) {
    const Testing::TempFolder temp;
    const Document upright = CellsDocument(3, {a, b, c, d, e, f});
    for (const Stored& stored : kStored) {
        Document doc = CellsDocument(stored.columns, stored.cells);
        doc.origin.exif = Testing::ExifBlock(Tags(stored.orientation));
        WriteOrientedTiff(doc, stored.orientation, temp / "in.tif");
        ImageFile::Write(doc, temp / "in.png");
        ImageFile::Write(doc, temp / "in.jpg", {}, {{}, 100, {}});
        for (const char* name : {"in.tif", "in.png", "in.jpg"}) {
            SCOPED_TRACE(std::string(name) + " with orientation " + std::to_string(stored.orientation));
            const Document read = ImageFile::Read(temp / name);
            ASSERT_EQ(read.width, upright.width);
            ASSERT_EQ(read.height, upright.height);
            if (std::string(name) == "in.jpg") {
                const std::vector<int> grays = CellGrays(read);
                const std::vector<int> expected = CellGrays(upright);
                for (size_t i = 0; i < grays.size(); ++i)
                    EXPECT_NEAR(grays[i], expected[i], 4) << "cell " << i;
            } else {
                EXPECT_EQ(read.pixels, upright.pixels);
            }
            EXPECT_EQ(OrientationIn(read.origin.exif), 1);
            ImageFile::Write(read, temp / "out.jpg");
            EXPECT_EQ(Testing::MetadataOf(temp / "out.jpg")->exifData()["Exif.Image.Orientation"].toLong(), 1);
        }
    }
}

}  // namespace

// A TIFF whose EXIF orientation tag holds no value (found by fuzzing; exiv2 answers it with a
// standard exception): the file is read, or refused as a bad file, never ends the program.
TEST(OrientationTest, AnOrientationWithoutAValueIsReadOrRefusedAsABadFile) {
    const std::filesystem::path file = std::filesystem::path(IMAGE_FILES_TEST_DATA) / "empty-orientation.tif";
    try {
        const Document read = ImageFile::Read(file);
        EXPECT_GT(read.width, 0);
    } catch (const FileError&) {
        // refused with the host's message: what a bad file gets
    }
}

}  // namespace FilterHost
