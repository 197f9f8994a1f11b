#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/ImageFiles/ImageFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace FilterHost::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Ties a mode to the depth in bits and the number of colour planes a document of that mode must
// declare. Transparency is not counted in `colorPlanes`.
struct ModeShape {
    int16_t mode;
    int32_t depth;
    int32_t colorPlanes;
    const char* name;
};

// The TIFF round trips iterate over this table, so a row added here becomes two more TIFF cases,
// one with and one without alpha. The PNG modes are listed separately in `LosslessRoundTrips`.
// `name` ends up in test names, so it may hold only letters, digits and underscores.
constexpr ModeShape kShapes[] = {
    {FILTER_MODE_GRAY, 8, 1, "Gray"},    {FILTER_MODE_GRAY16, 16, 1, "Gray16"}, {FILTER_MODE_GRAY32, 32, 1, "Gray32"},
    {FILTER_MODE_RGB, 8, 3, "RGB"},      {FILTER_MODE_RGB48, 16, 3, "RGB48"},   {FILTER_MODE_RGB96, 32, 3, "RGB96"},
    {FILTER_MODE_CMYK, 8, 4, "CMYK"},    {FILTER_MODE_CMYK64, 16, 4, "CMYK64"}, {FILTER_MODE_LAB, 8, 3, "Lab"},
    {FILTER_MODE_LAB48, 16, 3, "Lab48"},
};

// The search result is dereferenced without comparing it to the end, so `mode` must be one of the
// table's modes. A test that uses a new mode needs a row in `kShapes` first.
const ModeShape& ShapeOf(int16_t mode) {
    return *std::find_if(std::begin(kShapes), std::end(kShapes), [mode](const ModeShape& s) { return s.mode == mode; });
}

// A document whose samples run through the whole range of its depth, both ends included.
Document MakeDocument(int16_t mode, bool alpha, int32_t width = 7, int32_t height = 5, double resolution = 300) {
    const ModeShape& shape = ShapeOf(mode);
    Document doc;
    doc.width = width;
    doc.height = height;
    doc.mode = mode;
    doc.depth = shape.depth;
    doc.colorPlanes = shape.colorPlanes;
    doc.hasTransparency = alpha;
    doc.resolution = resolution;
    // The size is asked of the document itself, so the shape fields above have to be set before
    // this line. Changing depth, planes or alpha afterwards leaves the pixels out of step with the
    // header, which `InconsistentDocumentIsNotWritten` does on purpose.
    doc.pixels.resize(doc.RowBytes() * static_cast<size_t>(height));
    const size_t samples = doc.pixels.size() / doc.SampleBytes();
    for (size_t k = 0; k < samples; ++k) {
        uint8_t* sample = doc.pixels.data() + k * doc.SampleBytes();
        // Sample 0 is zero at each depth. At 8 bits, sample 1 is forced to 255 and the others step
        // by 37 modulo 256: 0, 255, 74, 111 and so on. Neighbouring samples therefore differ, and
        // swapped channels or shifted rows change the result.
        if (doc.depth == 8) {
            *sample = k == 1 ? 255 : static_cast<uint8_t>(k * 37 % 256);
        } else if (doc.depth == 16) {
            // The modulus is 32769 because 32768 is itself a legal value, the document's full
            // scale. Sample 1 is pinned to it so that even a tiny image contains the maximum.
            const auto v = static_cast<uint16_t>(k == 1 ? 32768 : k * 1237 % 32769);
            std::memcpy(sample, &v, 2);
        } else {
            // Gives 0.0, 0.1 and so on up to 1.0, then starts again. The top value first appears
            // at sample 10, so an image needs at least 11 samples to include it.
            const float v = static_cast<float>(k % 11) / 10.0f;
            std::memcpy(sample, &v, 4);
        }
    }
    return doc;
}

// Lays the values out in the machine's own byte order, which is how document pixels and the
// buffers handed to libtiff hold them. PNG data is big-endian and is therefore spelled out byte by
// byte in the PNG cases.
std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// A file that cannot be opened yields an empty vector, not an error, so comparing with known bytes
// also proves that the file exists.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary that is destroyed at the end of the
// statement, which flushes and closes it, so the bytes are on disk before the caller reads the
// path.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own folder, so files of the same name in different tests do not meet and a
// listing shows just what that test left behind.
class ImageFileTest : public testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` overwrites the X's in place, so the template has to be a writable array and
        // not a pointer to a literal. If it fails, the fatal assertion keeps the test body from
        // running.
        char name[] = "/tmp/imagefile-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        std::error_code ignored;
        // `ReadOnlyFolderKeepsExistingTarget` takes the write permission away, and without it the
        // entries inside could not be deleted. Errors go into `ignored` because an exception
        // thrown here would fail a test whose own checks had passed.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    std::vector<std::string> Entries(const fs::path& where) const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(where)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order, and the callers compare with `ElementsAre`,
        // which does depend on order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Expects `action` to throw a FileError that names `path` and contains `reason`.
    void ExpectFileError(const std::function<void()>& action, const fs::path& path, const std::string& reason) {
        try {
            action();
            // Reached only if `action` returned normally. The failure is recorded without
            // throwing, so the caller's loop goes on to its next case. An exception of another
            // type is not caught here and fails the test through the framework.
            ADD_FAILURE() << "no FileError for " << path;
        } catch (const FileError& error) {
            // Requires the path followed by a colon and a space, so a message that names a
            // temporary file in place of the requested one does not pass.
            EXPECT_THAT(error.what(), HasSubstr(path.string() + ": "));
            EXPECT_THAT(error.what(), HasSubstr(reason));
        }
    }

    fs::path folder;
};

// Uses non-fatal checks throughout, so one run reports each field that differs. The selection must
// be absent whatever `expected` holds, since these documents come from image files.
void ExpectSameDocument(const Document& actual, const Document& expected) {
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.mode, expected.mode);
    EXPECT_EQ(actual.depth, expected.depth);
    EXPECT_EQ(actual.colorPlanes, expected.colorPlanes);
    EXPECT_EQ(actual.hasTransparency, expected.hasTransparency);
    EXPECT_DOUBLE_EQ(actual.resolution, expected.resolution);
    EXPECT_EQ(actual.pixels, expected.pixels);
    EXPECT_FALSE(actual.selection.has_value());
}

// ---------------------------------------------------------------------------------------------
// Lossless round trips: every mode each format holds, with and without transparency.

struct RoundTrip {
    // Includes the leading dot. The test name generator skips that character, because a dot is not
    // allowed in a test name.
    const char* extension;
    int16_t mode;
    bool alpha;
    double resolution;
};

// Yields 28 cases: four PNG modes and ten TIFF modes, each with and without alpha.
std::vector<RoundTrip> LosslessRoundTrips() {
    std::vector<RoundTrip> cases;
    for (int16_t mode : {FILTER_MODE_GRAY, FILTER_MODE_GRAY16, FILTER_MODE_RGB, FILTER_MODE_RGB48}) {
        for (bool alpha : {false, true}) {
            // Resolution is varied along with alpha, so two values are covered without doubling
            // the number of cases. PNG keeps whole pixels per metre, so 300 per inch is stored as
            // 11811, which is 299.9994 when converted back, yet the comparison expects 300.
            cases.push_back({".png", mode, alpha, alpha ? 72.0 : 300.0});
        }
    }
    for (const ModeShape& shape : kShapes) {
        for (bool alpha : {false, true}) {
            // 150.5 checks that TIFF keeps a fractional resolution; a writer that rounded to whole
            // pixels per inch would fail here.
            cases.push_back({".tif", shape.mode, alpha, alpha ? 72.0 : 150.5});
        }
    }
    return cases;
}

class ImageFileRoundTrip : public ImageFileTest, public testing::WithParamInterface<RoundTrip> {};

// Data goes from document to file to document and then to a second file. The first comparison
// shows that reading undoes writing, and the second that the writer gives the same bytes for what
// was read back.
TEST_P(ImageFileRoundTrip, ReadsBackWhatWasWrittenAndRewritesIdentically) {
    const RoundTrip& c = GetParam();
    const Document doc = MakeDocument(c.mode, c.alpha, 7, 5, c.resolution);
    const fs::path first = folder / (std::string("first") + c.extension);
    const fs::path second = folder / (std::string("second") + c.extension);

    ImageFile::Write(doc, first);
    const Document back = ImageFile::Read(first);
    ExpectSameDocument(back, doc);

    ImageFile::Write(back, second);
    EXPECT_EQ(FileBytes(second), FileBytes(first));
    // Nothing but the two targets may remain, so a temporary file left by a successful write fails
    // the test here.
    EXPECT_THAT(Entries(folder),
                testing::ElementsAre(std::string("first") + c.extension, std::string("second") + c.extension));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFileRoundTrip, testing::ValuesIn(LosslessRoundTrips()),
                         [](const testing::TestParamInfo<RoundTrip>& tested) {
                             // Builds names such as `pngGrayAlpha` or `tifCMYK64`. The framework
                             // needs them to be unique, which the combination of extension, mode
                             // and alpha ensures.
                             return std::string(tested.param.extension + 1) + ShapeOf(tested.param.mode).name +
                                    (tested.param.alpha ? "Alpha" : "");
                         });

// Goes through all 32769 document values, since an error in rounding may touch only a few of them.
// The fatal assertion stops at the first mismatch and does not print thousands.
TEST(DocumentLayoutTest, SixteenBitFileMapUndoesDocumentMapForEveryValue) {
    for (uint32_t u = 0; u <= 32768; ++u) {
        ASSERT_EQ(DocumentLayout::FileToDocument16(DocumentLayout::DocumentToFile16(static_cast<uint16_t>(u))), u);
    }
    EXPECT_EQ(DocumentLayout::DocumentToFile16(32768), 65535);
    // Half scale falls between two file values: 16384 * 65535 / 32768 is 32767.5, and the map has
    // to take the upper one.
    EXPECT_EQ(DocumentLayout::DocumentToFile16(16384), 32768);
}

// The previous test covers the arithmetic alone; this one sends the same values through the PNG
// and TIFF code, where byte order or a second conversion could spoil them.
TEST_F(ImageFileTest, EverySixteenBitValueSurvivesPngAndTiff) {
    // One row of 32769 pixels has room for each document value exactly once. The samples from
    // `MakeDocument` are overwritten below, and only its shape is kept.
    Document doc = MakeDocument(FILTER_MODE_GRAY16, false, 32769, 1);
    for (uint16_t u = 0; u <= 32768; ++u) {
        std::memcpy(doc.pixels.data() + 2 * u, &u, 2);
    }
    for (const char* name : {"all.png", "all.tif"}) {
        ImageFile::Write(doc, folder / name);
        EXPECT_EQ(ImageFile::Read(folder / name).pixels, doc.pixels) << name;
    }
}

// JPEG is lossy, so this cannot use `ExpectSameDocument`: the metadata must match exactly and the
// pixels only within a tolerance.
TEST_F(ImageFileTest, JpegKeepsModeSizeAndResolutionWithSmallError) {
    for (int16_t mode : {FILTER_MODE_GRAY, FILTER_MODE_RGB}) {
        Document doc = MakeDocument(mode, false, 16, 16, 240);
        for (size_t i = 0; i < doc.pixels.size(); ++i) {
            // Replaces the scattered samples with a gentle slope, 2 per byte across and 3 per row
            // down, because abrupt changes would lose far more in compression. The largest value
            // is 47 * 2 + 15 * 3 = 139 in RGB and 75 in gray, so nothing wraps at 256 and makes an
            // edge.
            doc.pixels[i] = static_cast<uint8_t>(i % doc.RowBytes() * 2 + i / doc.RowBytes() * 3);
        }
        const fs::path path = folder / "smooth.jpg";
        ImageFile::Write(doc, path);
        const Document back = ImageFile::Read(path);
        EXPECT_EQ(back.mode, mode);
        EXPECT_EQ(back.width, 16);
        EXPECT_EQ(back.height, 16);
        EXPECT_FALSE(back.hasTransparency);
        EXPECT_DOUBLE_EQ(back.resolution, 240);
        // Fatal, because the loop below indexes both buffers by the length of one of them.
        ASSERT_EQ(back.pixels.size(), doc.pixels.size());
        int worst = 0;
        for (size_t i = 0; i < doc.pixels.size(); ++i) {
            worst = std::max(worst, std::abs(back.pixels[i] - doc.pixels[i]));
        }
        // The bound is for the worst single sample, not an average, so one badly decoded block is
        // enough to fail.
        EXPECT_LE(worst, 8) << "mode " << mode;
    }
}

// ---------------------------------------------------------------------------------------------
// Files made by the libraries directly, so the encodings are checked against an outside writer.

struct ForeignPng {
    // The fields up to `pixelsPerMetre` describe the file to write, and those after it what the
    // reader must return. The image is one row high, so `data` is a single packed row.
    const char* name;
    uint32_t width;
    int bitDepth;
    int colorType;
    std::vector<uint8_t> data;  // one row, as PNG stores it
    bool palette;               // two entries: (10,20,30) and (200,100,50)
    bool transparentSecondEntry;
    png_uint_32 pixelsPerMetre;  // 0: no pHYs chunk
    int16_t mode;
    bool alpha;
    // Interleaved as a document holds them, with alpha after the colours when `alpha` is set, so
    // two RGB pixels with transparency take 8 bytes.
    std::vector<uint8_t> pixels;
    double resolution;
};

// The fatal assertion leaves only this helper, not the calling test, which then goes on to read
// the path.
void WriteForeignPng(const fs::path& path, const ForeignPng& c) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, c.width, 1, c.bitDepth, c.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colors[] = {{10, 20, 30}, {200, 100, 50}};
    // The first palette entry is opaque and the second fully transparent, so exchanged or inverted
    // alpha values are noticed.
    png_byte alphas[] = {255, 0};
    if (c.palette) {
        png_set_PLTE(png, info, colors, 2);
    }
    if (c.transparentSecondEntry) {
        png_set_tRNS(png, info, alphas, 2, nullptr);
    }
    if (c.pixelsPerMetre) {
        png_set_pHYs(png, info, c.pixelsPerMetre, c.pixelsPerMetre, PNG_RESOLUTION_METER);
    }
    // Writes the chunks that come before the image data, so the palette, transparency and
    // resolution have to be set by now to get into the file.
    png_write_info(png, info);
    std::vector<uint8_t> row = c.data;
    png_write_row(png, row.data());
    // Ends the image data and adds the closing chunk. `AbsurdSizeIsRefusedBeforeReadingPixels`
    // leaves this call out to get an unfinished file.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

class ForeignPngTest : public ImageFileTest, public testing::WithParamInterface<ForeignPng> {};

// The file's depth and colour type are not compared as such. The expected mode already implies
// them, as palettes and low bit depths have to arrive as ordinary 8-bit RGB or gray.
TEST_P(ForeignPngTest, ReadsAsDocument) {
    const ForeignPng& c = GetParam();
    const fs::path path = folder / "foreign.png";
    WriteForeignPng(path, c);
    const Document doc = ImageFile::Read(path);
    EXPECT_EQ(doc.mode, c.mode);
    EXPECT_EQ(doc.hasTransparency, c.alpha);
    EXPECT_EQ(doc.width, static_cast<int32_t>(c.width));
    EXPECT_EQ(doc.pixels, c.pixels);
    EXPECT_DOUBLE_EQ(doc.resolution, c.resolution);
}

// In `OneBitGray` the top four bits of 0xA0 are 1, 0, 1, 0, which become 255, 0, 255, 0. In
// `FourBitPalette` the bytes 0x10 and 0x00 hold the indices 1, 0, 0 and a padding half byte. 11811
// pixels per metre is 299.9994 per inch and is expected as exactly 300; 2835 is 72.009 and is
// expected as 72. With no pHYs chunk, the resolution is 72 too.
INSTANTIATE_TEST_SUITE_P(Encodings, ForeignPngTest,
                         testing::Values(
                             // 16-bit file values to 0..32768: 65534 loses its lowest bit.
                             ForeignPng{"Gray16Ends",
                                        4,
                                        16,
                                        PNG_COLOR_TYPE_GRAY,
                                        {0, 0, 0, 1, 0xFF, 0xFE, 0xFF, 0xFF},
                                        false,
                                        false,
                                        0,
                                        FILTER_MODE_GRAY16,
                                        false,
                                        Bytes16({0, 1, 32767, 32768}),
                                        72},
                             ForeignPng{"Palette",
                                        2,
                                        8,
                                        PNG_COLOR_TYPE_PALETTE,
                                        {0, 1},
                                        true,
                                        false,
                                        11811,
                                        FILTER_MODE_RGB,
                                        false,
                                        {10, 20, 30, 200, 100, 50},
                                        300},
                             ForeignPng{"PaletteWithTransparency",
                                        2,
                                        8,
                                        PNG_COLOR_TYPE_PALETTE,
                                        {1, 0},
                                        true,
                                        true,
                                        2835,
                                        FILTER_MODE_RGB,
                                        true,
                                        {200, 100, 50, 0, 10, 20, 30, 255},
                                        72},
                             ForeignPng{"OneBitGray",
                                        4,
                                        1,
                                        PNG_COLOR_TYPE_GRAY,
                                        {0xA0},
                                        false,
                                        false,
                                        0,
                                        FILTER_MODE_GRAY,
                                        false,
                                        {255, 0, 255, 0},
                                        72},
                             ForeignPng{"FourBitPalette",
                                        3,
                                        4,
                                        PNG_COLOR_TYPE_PALETTE,
                                        {0x10, 0x00},
                                        true,
                                        false,
                                        0,
                                        FILTER_MODE_RGB,
                                        false,
                                        {200, 100, 50, 10, 20, 30, 10, 20, 30},
                                        72}),
                         [](const testing::TestParamInfo<ForeignPng>& tested) {
                             // Used directly as the test name, so a case name may not contain
                             // spaces, unlike the names passed to `SCOPED_TRACE` further down.
                             return std::string(tested.param.name);
                         });

// A TIFF written with libtiff: contiguous or separate planes, strips or tiles.
struct ForeignTiff {
    // The defaults describe a single 8-bit gray pixel without alpha or resolution, so a test sets
    // only what it is about.
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t bits = 8;
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    // These count towards `samples`: RGB with alpha has `samples` 4 and one entry here.
    std::vector<uint16_t> extraSamples;
    // Changes only the layout of the file. `data` stays interleaved either way, and `PlaneOf`
    // picks out the single planes.
    bool separate = false;
    bool tiled = false;    // 16 × 16 tiles
    float resolution = 0;  // 0: no resolution tags
    uint16_t resolutionUnit = RESUNIT_INCH;
    std::vector<uint8_t> data;  // contiguous pixels top to bottom, native byte order
};

// Serves both kinds of storage: a tile is a 16 × 16 block and a scanline a block one row high.
// `plane` matters only when the planes are separate.
std::vector<uint8_t> PlaneOf(const ForeignTiff& t, uint16_t plane, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    // The samples of the block at (x, y) of w × h pixels (zero outside the image), in the
    // file's layout: all samples per pixel, or the one plane when planes are separate.
    const size_t sampleBytes = std::max(1, t.bits / 8);  // a byte per pixel below 8 bits
    const size_t perPixel = t.separate ? 1 : t.samples;
    std::vector<uint8_t> block(w * h * perPixel * sampleBytes, 0);
    // The second condition cuts the block off at the image edge. For the tile at (16, 16) of a 20
    // × 18 image, only 2 rows of 4 pixels are copied, and the rest keeps the zeros from above.
    for (uint32_t r = 0; r < h && y + r < t.height; ++r) {
        for (uint32_t c = 0; c < w && x + c < t.width; ++c) {
            for (size_t s = 0; s < perPixel; ++s) {
                const size_t sample = t.separate ? plane : s;
                // Position in the interleaved source. For 16-bit data 20 pixels wide with 4
                // samples, plane 2 of pixel (16, 1) begins at ((1 * 20 + 16) * 4 + 2) * 2 = 292.
                // The target offset below counts within the block, so it uses `w` in place of the
                // image width.
                const size_t from = (((y + r) * t.width + x + c) * t.samples + sample) * sampleBytes;
                const size_t to = ((r * w + c) * perPixel + s) * sampleBytes;
                std::memcpy(block.data() + to, t.data.data() + from, sampleBytes);
            }
        }
    }
    return block;
}

// The tags that describe the layout are set before any pixels are written, because libtiff works
// out strip and tile sizes from them.
void WriteForeignTiff(const fs::path& path, const ForeignTiff& t) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, t.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, t.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, t.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, t.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, t.photometric);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, t.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, t.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // With an empty list the tag is left out altogether, so the file makes no statement about
    // extra samples.
    if (!t.extraSamples.empty()) {
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(t.extraSamples.size()), t.extraSamples.data());
    }
    // A zero leaves out the unit along with both values, so the file carries no resolution at all.
    if (t.resolution > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, t.resolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, t.resolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, t.resolutionUnit);
    }
    // Interleaved data is written in one pass as plane 0, with all samples of a pixel together.
    const uint16_t planes = t.separate ? t.samples : 1;
    if (t.tiled) {
        // TIFF wants tile sides in multiples of 16. The same number is repeated in the loops and
        // in the call to `PlaneOf`, and they must change together.
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        for (uint16_t p = 0; p < planes; ++p) {
            for (uint32_t y = 0; y < t.height; y += 16) {
                for (uint32_t x = 0; x < t.width; x += 16) {
                    // A full tile is built even at the right and bottom edges, since TIFF stores
                    // tiles whole and libtiff reads that many bytes from the buffer.
                    std::vector<uint8_t> tile = PlaneOf(t, p, x, y, 16, 16);
                    ASSERT_GE(TIFFWriteTile(tiff, tile.data(), x, y, 0, p), 0);
                }
            }
        }
    } else {
        // Two rows per strip make an image of more than two rows span several strips, so the
        // reader has to join them.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
        // One plane is finished before the next begins, since libtiff expects the scanlines of a
        // strip in order.
        for (uint16_t p = 0; p < planes; ++p) {
            for (uint32_t y = 0; y < t.height; ++y) {
                std::vector<uint8_t> line = PlaneOf(t, p, 0, y, t.width, 1);
                ASSERT_GE(TIFFWriteScanline(tiff, line.data(), y, p), 0);
            }
        }
    }
    // The directory is written when the file is closed, so the file cannot be read before this
    // call.
    TIFFClose(tiff);
}

// Starts 0, 7, 14, 21, 28, 36. The slow `i / 5` term keeps the sequence from repeating every 256
// bytes, so a row or tile put in the wrong place does not match by chance.
std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 5);
    }
    return bytes;
}

// CIELAB files store a and b as signed numbers, while the document wants them unsigned with the
// neutral point in the middle. At 8 bits that adds 128: -128 becomes 0, 0 becomes 128 and 127
// becomes 255. L is unsigned already and stays 255.
TEST_F(ImageFileTest, ReadsCielabWithSignedAxes) {
    ForeignTiff lab8;
    lab8.width = 2;
    lab8.samples = 3;
    lab8.photometric = PHOTOMETRIC_CIELAB;
    lab8.data = {255, 0x80, 0x7F, 0, 0, 0};  // a and b are -128 and 127, then 0 and 0
    WriteForeignTiff(folder / "lab8.tif", lab8);
    const Document doc8 = ImageFile::Read(folder / "lab8.tif");
    EXPECT_EQ(doc8.mode, FILTER_MODE_LAB);
    EXPECT_EQ(doc8.pixels, (std::vector<uint8_t>{255, 0, 255, 0, 128, 128}));

    // Keeps the size, samples and photometric of the 8-bit case. The axes are shifted by 32768
    // first and then brought to the document's range, so a signed 0 becomes 32768 in file terms
    // and 16384 in the document.
    ForeignTiff lab16 = lab8;
    lab16.bits = 16;
    lab16.data = Bytes16({65535, 0x8000, 0x7FFF, 0, 0, 0});
    WriteForeignTiff(folder / "lab16.tif", lab16);
    const Document doc16 = ImageFile::Read(folder / "lab16.tif");
    EXPECT_EQ(doc16.mode, FILTER_MODE_LAB48);
    EXPECT_EQ(doc16.pixels, Bytes16({32768, 0, 32768, 0, 16384, 16384}));
}

TEST_F(ImageFileTest, ReadsTiffTilesAndSeparatePlanes) {
    struct Case {
        const char* name;
        bool tiled;
        bool separate;
        uint16_t bits;
    };
    for (const Case& c :
         {Case{"tiles", true, false, 8}, Case{"planes", false, true, 8}, Case{"tiled planes", true, true, 16}}) {
        ForeignTiff t;
        // With 16 × 16 tiles this makes a 2 × 2 grid in which the right column has 4 columns of
        // pixels in use and the bottom row has 2 rows. A reader that copied whole tiles would run
        // into the next row.
        t.width = 20;  // tiles cut at the right and bottom edges
        t.height = 18;
        t.bits = c.bits;
        t.samples = 4;
        t.photometric = PHOTOMETRIC_RGB;
        t.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        t.tiled = c.tiled;
        t.separate = c.separate;
        // 20 * 18 * 4 samples make 1440 bytes at 8 bits and 2880 at 16.
        std::vector<uint8_t> expected = Pattern(t.width * t.height * 4 * c.bits / 8);
        t.data = expected;
        // The depth is part of the loop condition, so at 8 bits nothing runs and the file and the
        // document share the same bytes. At 16 bits `expected` gets the document value and
        // `t.data` its file form, because the reader converts between them.
        for (size_t i = 0; c.bits == 16 && i < expected.size(); i += 2) {
            const auto value = static_cast<uint16_t>(i * 13 % 32769);  // document values
            const uint16_t stored = DocumentLayout::DocumentToFile16(value);
            std::memcpy(expected.data() + i, &value, 2);
            std::memcpy(t.data.data() + i, &stored, 2);
        }
        const fs::path path = folder / "layout.tif";
        WriteForeignTiff(path, t);
        const Document doc = ImageFile::Read(path);
        // Checked before the pixels, since a reader that dropped the fourth sample would return a
        // buffer of another size.
        ASSERT_TRUE(doc.hasTransparency) << c.name;
        EXPECT_EQ(doc.pixels, expected) << c.name;
    }
}

TEST_F(ImageFileTest, TiffAlphaAndResolutionUnits) {
    ForeignTiff t;
    // Four inks and one extra sample. The values differ from one another, so a wrong order or an
    // alpha applied to the inks would show.
    t.samples = 5;
    t.photometric = PHOTOMETRIC_SEPARATED;
    t.extraSamples = {EXTRASAMPLE_ASSOCALPHA};  // taken as it is, not divided out
    // 118.11 per centimetre times 2.54 is 299.9994 per inch. The value is also stored as a float,
    // hence the tolerance of 0.01 below.
    t.resolution = 118.11f;
    t.resolutionUnit = RESUNIT_CENTIMETER;
    t.data = {10, 20, 30, 40, 128};
    WriteForeignTiff(folder / "cmyk.tif", t);
    const Document cmyk = ImageFile::Read(folder / "cmyk.tif");
    EXPECT_EQ(cmyk.mode, FILTER_MODE_CMYK);
    EXPECT_TRUE(cmyk.hasTransparency);
    EXPECT_EQ(cmyk.pixels, t.data);
    EXPECT_NEAR(cmyk.resolution, 300.0, 0.01);

    ForeignTiff gray;
    gray.bits = 16;
    gray.width = 4;
    gray.resolution = 200;
    // Without a unit the 200 gives only an aspect ratio, so the reader has to fall back to 72 and
    // not take it as pixels per inch.
    gray.resolutionUnit = RESUNIT_NONE;
    // The ends of the range and their neighbours: 1 must not sink to 0, and 65534 must stay one
    // step below full scale.
    gray.data = Bytes16({0, 1, 65534, 65535});
    WriteForeignTiff(folder / "gray.tif", gray);
    const Document doc = ImageFile::Read(folder / "gray.tif");
    EXPECT_EQ(doc.pixels, Bytes16({0, 1, 32767, 32768}));
    EXPECT_DOUBLE_EQ(doc.resolution, 72);  // no absolute unit
}

// ---------------------------------------------------------------------------------------------
// What cannot be read or written.

struct UnsupportedTiff {
    // Used as the trace label when a case fails, so it may contain spaces.
    const char* name;
    uint16_t bits;
    uint16_t samples;
    uint16_t photometric;
    uint16_t sampleFormat;
};

// These are well-formed files whose combination of depth, sample format or colour has no document
// mode here. They have to be refused by name, not converted to something close.
TEST_F(ImageFileTest, UnsupportedTiffsAreRefused) {
    const UnsupportedTiff cases[] = {
        {"float CMYK", 32, 4, PHOTOMETRIC_SEPARATED, SAMPLEFORMAT_IEEEFP},
        {"float Lab", 32, 3, PHOTOMETRIC_CIELAB, SAMPLEFORMAT_IEEEFP},
        {"half float", 16, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP},
        {"32-bit integer", 32, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT},
        {"signed gray", 8, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT},
        {"two extra samples", 8, 5, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT},
        {"bilevel", 1, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT},
        {"white is zero", 8, 1, PHOTOMETRIC_MINISWHITE, SAMPLEFORMAT_UINT},
    };
    for (const UnsupportedTiff& c : cases) {
        SCOPED_TRACE(c.name);
        ForeignTiff t;
        // Eight pixels make the one-bit row fill exactly one byte.
        t.width = 8;
        t.bits = c.bits;
        t.samples = c.samples;
        t.photometric = c.photometric;
        t.sampleFormat = c.sampleFormat;
        // Only the five-sample RGB case gets extra samples, two of them. The CMYK case has four
        // samples that are all inks, so its list stays empty.
        t.extraSamples.assign(c.samples > 4 ? 2 : 0, EXTRASAMPLE_UNASSALPHA);
        // The content is irrelevant, as the refusal depends on the tags. One-bit data gets a byte
        // per pixel, the layout `PlaneOf` reads from.
        t.data.assign(t.width * c.samples * std::max(1, c.bits / 8), 0);
        const fs::path path = folder / "unsupported.tif";
        WriteForeignTiff(path, t);
        ExpectFileError([&] { ImageFile::Read(path); }, path, "unsupported");
    }
}

TEST_F(ImageFileTest, CmykJpegIsRefused) {
    const fs::path path = folder / "cmyk.jpg";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before `jpeg_create_compress`, which may already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = 2;
    info.image_height = 1;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // Takes its defaults from the input colour space, so that has to be set first. The file then
    // really holds four components, as the test needs.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    uint8_t pixels[8] = {0, 50, 100, 150, 200, 250, 0, 0};
    JSAMPROW row = pixels;
    jpeg_write_scanlines(&info, &row, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    ExpectFileError([&] { ImageFile::Read(path); }, path, "CMYK JPEG");
}

TEST_F(ImageFileTest, TruncatedFilesAreRefused) {
    struct Source {
        const char* name;
        int16_t mode;
        bool alpha;
    };
    for (const Source& s : {Source{"cut.png", FILTER_MODE_RGB48, true}, Source{"cut.tif", FILTER_MODE_RGB, false},
                            Source{"cut.jpg", FILTER_MODE_RGB, false}}) {
        // The complete file has a name of its own, since the shortened copies are written over
        // `path` again and again.
        const fs::path whole = folder / (std::string("whole-") + s.name);
        ImageFile::Write(MakeDocument(s.mode, s.alpha, 40, 30), whole);
        const std::vector<uint8_t> bytes = FileBytes(whole);
        // The lengths run from an empty file through 3 and 9 bytes, just inside and just past the
        // 8-byte PNG signature, to cuts in the middle of the data. The last one lacks a single
        // byte, so in PNG and JPEG even a damaged end marker has to be noticed.
        for (size_t keep : {size_t{0}, size_t{3}, size_t{9}, bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4,
                            bytes.size() - 1}) {
            SCOPED_TRACE(std::string(s.name) + " cut to " + std::to_string(keep));
            const fs::path path = folder / s.name;
            WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)));
            ExpectFileError([&] { ImageFile::Read(path); }, path, "");
        }
    }
}

// A 4 × 8 uncompressed RGB TIFF of four strips of two rows; the strip badStrip points past the end
// of the file.
std::vector<uint8_t> TiffWithStripPastTheEnd(uint32_t badStrip) {
    // Gives strips of 24 bytes and a `kArrays` of 104. The file is laid out as header at 0, strips
    // at 8, strip offsets at 104, strip sizes at 120, bits per sample at 136 and the directory at
    // 142. The order of the writes below has to follow these positions.
    constexpr uint32_t kStrips = 4, kStripBytes = 4 * 2 * 3, kArrays = 8 + kStrips * kStripBytes;
    std::vector<uint8_t> bytes = {'I', 'I', 42, 0};
    // Appends the low byte first, matching the "II" mark in the header, whatever the byte order of
    // the machine.
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    };
    put(kArrays + 8 * kStrips + 6, 4);  // the directory, after the strips and the arrays
    // Grows the 8 header bytes to 104, which fills the four strips with mid-gray in one step.
    bytes.resize(kArrays, 128);
    // The good offsets are 8, 32, 56 and 80. The whole file is only 268 bytes long, so 100000 lies
    // well beyond its end.
    for (uint32_t strip = 0; strip < kStrips; ++strip)
        put(strip == badStrip ? 100000 : 8 + strip * kStripBytes, 4);
    for (uint32_t strip = 0; strip < kStrips; ++strip)
        put(kStripBytes, 4);
    for (int channel = 0; channel < 3; ++channel)
        put(8, 2);
    // Each entry holds tag, type, count and value, with type 3 for 16-bit and 4 for 32-bit
    // numbers. TIFF keeps a value in the entry if it fits in 4 bytes and otherwise an offset to
    // it, so the three channel depths and the two strip arrays are given by position. The tags
    // must stay in ascending order.
    const struct {
        uint16_t tag, type;
        uint32_t count, value;
    } entries[] = {{256, 3, 1, 4}, {257, 3, 1, 8}, {258, 3, 3, kArrays + 8 * kStrips},
                   {259, 3, 1, 1}, {262, 3, 1, 2}, {273, 4, kStrips, kArrays},
                   {277, 3, 1, 3}, {278, 3, 1, 2}, {279, 4, kStrips, kArrays + 4 * kStrips},
                   {284, 3, 1, 1}};
    put(std::size(entries), 2);
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 4);
    }
    // A next-directory offset of zero marks this as the last image in the file.
    put(0, 4);
    return bytes;
}

// The strip that cannot be read is named by its first row, the one the host asked for.
TEST_F(ImageFileTest, ABadTiffStripIsNamedByItsRow) {
    // With two rows per strip, strip n begins at row 2n, so strip 3 is reported as row 6. The
    // expected 24 bytes are 2 rows of 4 pixels with 3 samples. The first, second and last strips
    // are tried, to show that the row is not a fixed text.
    for (const auto& [strip, where] :
         {std::pair{0u, "strip at row 0"}, std::pair{1u, "strip at row 2"}, std::pair{3u, "strip at row 6"}}) {
        SCOPED_TRACE(where);
        const fs::path path = folder / "strip.tif";
        WriteBytes(path, TiffWithStripPastTheEnd(strip));
        ExpectFileError([&] { ImageFile::Read(path); }, path,
                        std::string("corrupt TIFF image data in the ") + where + ": got 0 bytes, expected 24");
    }
}

TEST_F(ImageFileTest, UnreadableFilesAreRefused) {
    WriteBytes(folder / "text.png", {'h', 'e', 'l', 'l', 'o'});
    fs::create_directory(folder / "folder.png");
    ExpectFileError([&] { ImageFile::Read(folder / "missing.png"); }, folder / "missing.png", "cannot open");
    // The name ends in `.png` but the content is plain text, and the message shows that the type
    // is judged by content on reading.
    ExpectFileError([&] { ImageFile::Read(folder / "text.png"); }, folder / "text.png", "not a PNG, TIFF or JPEG");
    ExpectFileError([&] { ImageFile::Read(folder / "folder.png"); }, folder / "folder.png", "");
}

TEST_F(ImageFileTest, AbsurdSizeIsRefusedBeforeReadingPixels) {
    // A PNG that claims 20000 × 20000 RGBA pixels (1.6 GB) and holds one row of noise, which
    // does not compress, so libpng writes it out in IDAT chunks at once.
    const fs::path path = folder / "huge.png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 20000, 20000, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(20000 * 4);
    // The generator starts from its default seed, so each run writes the same bytes.
    std::minstd_rand noise;
    std::generate(row.begin(), row.end(), [&] { return static_cast<uint8_t>(noise()); });
    png_write_row(png, row.data());
    // Destroyed without `png_write_end`, so the file stops in the middle of the image. The reader
    // must complain about the size and not about missing data, which shows that the check comes
    // before decoding.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    ExpectFileError([&] { ImageFile::Read(path); }, path, "too large");
}

// Covers the checks made on construction: depths that a kind of colour lacks, an empty side, a
// side that is too long and a total that is too large.
TEST(DocumentLayoutTest, RefusesShapesNoDocumentTakes) {
    using Kind = DocumentLayout::Kind;
    EXPECT_THROW(DocumentLayout(Kind::CMYK, 32, 1, 1, false), FileError);
    EXPECT_THROW(DocumentLayout(Kind::Lab, 32, 1, 1, false), FileError);
    EXPECT_THROW(DocumentLayout(Kind::Gray, 12, 1, 1, false), FileError);
    EXPECT_THROW(DocumentLayout(Kind::Gray, 8, 0, 1, false), FileError);
    // Together with the last line this fixes the limit from both sides: 300000 is accepted and
    // 300001 is not.
    EXPECT_THROW(DocumentLayout(Kind::Gray, 8, 300001, 1, false), FileError);
    // Each side is within its limit here, so only the total is at fault: 20000 * 20000 pixels of 4
    // samples with 4 bytes each.
    EXPECT_THROW(DocumentLayout(Kind::RGB, 32, 20000, 20000, true), FileError);  // 6.4 GB
    EXPECT_NO_THROW(DocumentLayout(Kind::Gray, 8, 300000, 1, false));
}

struct UnwritableCase {
    const char* name;
    // The extension decides the format on writing. `out.JPG` is refused for its transparency and
    // not as unknown, so upper case has to be recognised too.
    const char* file;
    int16_t mode;
    bool alpha;
    // Only a part of the message. Where it names depth and colour, the wording given to the user
    // is being checked as well.
    const char* reason;
};

TEST_F(ImageFileTest, FormatsThatCannotHoldTheDocumentLeaveTheTargetAlone) {
    const UnwritableCase cases[] = {
        {"CMYK as PNG", "out.png", FILTER_MODE_CMYK, false, "PNG file cannot hold 8-bit CMYK"},
        {"Lab as PNG", "out.png", FILTER_MODE_LAB48, false, "PNG file cannot hold 16-bit Lab"},
        {"float as PNG", "out.png", FILTER_MODE_RGB96, false, "PNG file cannot hold 32-bit RGB"},
        {"16-bit as JPEG", "out.jpg", FILTER_MODE_RGB48, false, "JPEG file cannot hold 16-bit RGB"},
        {"CMYK as JPEG", "out.jpeg", FILTER_MODE_CMYK, false, "JPEG file cannot hold"},
        {"alpha as JPEG", "out.JPG", FILTER_MODE_RGB, true, "with transparency"},
        {"unknown extension", "out.gif", FILTER_MODE_RGB, false, "unknown image file extension"},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.file;
        // An older file is put in the way first, so a writer that opened or emptied the target
        // before checking the document would be caught.
        WriteBytes(path, {'o', 'l', 'd'});
        ExpectFileError([&] { ImageFile::Write(MakeDocument(c.mode, c.alpha), path); }, path, c.reason);
        EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_THAT(Entries(folder), testing::ElementsAre(c.file));
        // The next case lists the same folder and expects just its own file.
        fs::remove(path);
    }
}

// The header and the pixels of a document are separate fields that can disagree. First one byte is
// missing, then the depth says 16 while the mode stands for 8 bits. Both have to be found before a
// file is created, so the folder stays empty.
TEST_F(ImageFileTest, InconsistentDocumentIsNotWritten) {
    Document doc = MakeDocument(FILTER_MODE_RGB, false);
    doc.pixels.pop_back();
    ExpectFileError([&] { ImageFile::Write(doc, folder / "short.tif"); }, folder / "short.tif", "pixel storage");
    doc = MakeDocument(FILTER_MODE_RGB, false);
    doc.depth = 16;
    ExpectFileError([&] { ImageFile::Write(doc, folder / "depth.png"); }, folder / "depth.png", "disagree");
    EXPECT_TRUE(Entries(folder).empty());
}

TEST_F(ImageFileTest, FailedWriteLeavesNoFileAndNoTemporary) {
    const Document doc = MakeDocument(FILTER_MODE_RGB, false);
    // The parent folder does not exist. The writer has to report that, and the check below makes
    // sure it did not create the folder.
    const fs::path missing = folder / "missing" / "out.png";
    ExpectFileError([&] { ImageFile::Write(doc, missing); }, missing, "cannot create a temporary file");
    EXPECT_FALSE(fs::exists(folder / "missing"));

    // A folder in the way of the target: the rename fails after the temporary is complete.
    const fs::path blocked = folder / "blocked.png";
    fs::create_directory(blocked);
    // Makes the folder non-empty, so it cannot simply be replaced, and lets the test confirm
    // afterwards that its content is untouched.
    WriteBytes(blocked / "inside", {'x'});
    ExpectFileError([&] { ImageFile::Write(doc, blocked); }, blocked, "cannot write");
    EXPECT_THAT(Entries(folder), testing::ElementsAre("blocked.png"));
    EXPECT_THAT(Entries(blocked), testing::ElementsAre("inside"));
}

TEST_F(ImageFileTest, ReadOnlyFolderKeepsExistingTarget) {
    // Root may write in spite of the permissions, so the expected failure would not happen and the
    // test would fail for no reason.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    const fs::path path = folder / "kept.png";
    WriteBytes(path, {'o', 'l', 'd'});
    // Takes the right to create entries from the folder, not the right to write from the file. A
    // writer that fell back to opening the target directly would succeed and destroy it. Reading
    // and listing stay possible, which the last two checks need, and `TearDown` gives the
    // permission back.
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ExpectFileError([&] { ImageFile::Write(MakeDocument(FILTER_MODE_RGB, false), path); }, path, "temporary");
    EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_THAT(Entries(folder), testing::ElementsAre("kept.png"));
}

// The counterpart of the failure tests: a valid document does take the place of what was there,
// and no temporary stays beside it.
TEST_F(ImageFileTest, SuccessfulWriteReplacesTarget) {
    const fs::path path = folder / "replaced.tif";
    WriteBytes(path, {'o', 'l', 'd'});
    const Document doc = MakeDocument(FILTER_MODE_GRAY16, true);
    ImageFile::Write(doc, path);
    ExpectSameDocument(ImageFile::Read(path), doc);
    EXPECT_THAT(Entries(folder), testing::ElementsAre("replaced.tif"));
}

// ---------------------------------------------------------------------------------------------
// Masks.

TEST_F(ImageFileTest, MaskIsTheGrayChannelScaledToEightBits) {
    struct Case {
        int16_t mode;
        std::vector<uint8_t> pixels;
    };
    // The three depths use the same brightness levels: none, half and full. Half is 128 in the
    // mask, since 0.5 * 255 = 127.5 goes up, and the 16-bit 16384 is exactly half of 32768.
    const float floats[] = {0.0f, 0.5f, 1.0f};
    std::vector<uint8_t> floatBytes(sizeof floats);
    std::memcpy(floatBytes.data(), floats, sizeof floats);
    const Case cases[] = {
        {FILTER_MODE_GRAY, {0, 128, 255}},
        {FILTER_MODE_GRAY16, Bytes16({0, 16384, 32768})},
        {FILTER_MODE_GRAY32, floatBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShapeOf(c.mode).name);
        Document doc = MakeDocument(c.mode, false, 3, 1);
        // Only the pixels are replaced, with the same byte count for a 3 × 1 image: 3, 6 and 12
        // bytes. `Write` refuses a document whose storage does not fit its header.
        doc.pixels = c.pixels;
        const fs::path path = folder / "mask.tif";
        ImageFile::Write(doc, path);
        EXPECT_EQ(ImageFile::ReadMask(path, 3, 1), (std::vector<uint8_t>{0, 128, 255}));
    }
}

// The masks have the requested size, so the number of channels is the only reason to refuse them.
// Lab is refused as well, and its lightness is not taken as a gray channel.
TEST_F(ImageFileTest, MaskInColourIsRefused) {
    const struct {
        int16_t mode;
        const char* reason;
    } cases[] = {
        {FILTER_MODE_RGB, "the mask has 3 colour channels; a mask is a gray image"},
        {FILTER_MODE_CMYK, "the mask has 4 colour channels; a mask is a gray image"},
        {FILTER_MODE_LAB, "the mask has 3 colour channels; a mask is a gray image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ShapeOf(c.mode).name);
        const fs::path path = folder / "mask.tif";
        ImageFile::Write(MakeDocument(c.mode, false, 3, 1), path);
        ExpectFileError([&] { ImageFile::ReadMask(path, 3, 1); }, path, c.reason);
    }
}

// The widths agree and only the heights differ, so a check of the width alone would let this mask
// through.
TEST_F(ImageFileTest, MaskOfOtherSizeIsRefused) {
    const fs::path path = folder / "mask.png";
    ImageFile::Write(MakeDocument(FILTER_MODE_GRAY, false, 4, 3), path);
    ExpectFileError([&] { ImageFile::ReadMask(path, 4, 4); }, path, "the mask is 4 x 3 pixels, the document 4 x 4");
}

}  // namespace
}  // namespace FilterHost::Testing
