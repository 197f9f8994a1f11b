#include "FilterHost/ImageFiles/PngFile.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/LargeBuffer.h"
#include "FilterHost/Base/ParallelWork.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/ImageFiles/MemorySink.h"
#include "FilterHost/ImageFiles/ParallelDeflate.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Reading is through libpng, which reports errors by longjmp. Every function here that calls
// libpng sets the jump target itself and holds no object with a destructor, so the jump skips
// nothing that needs cleaning up; the libpng structures are owned by the caller's frame, which
// the jump never leaves. Writing is done here, to filter and deflate on every core.

namespace FilterHost {

namespace {

// Dividing pixels per inch by this gives pixels per metre, the unit of pHYs.
constexpr double kMetresPerInch = 0.0254;

// The read cursor over the caller's bytes. position does not pass size, so the subtraction in
// ReadFromMemory cannot wrap.
struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// A plain array, so that storing a message allocates nothing before the jump. An empty text means
// that no error was recorded.
struct PngMessage {
    char text[200] = "";
};

// libpng requires that its error handler does not return. The message is saved first, then the
// jump makes the setjmp in ReadHeader or ReadRows return 1, and that function returns false.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {
    // Warnings leave the image intact; the host does not print them.
}

// libpng expects exactly length bytes or an error; there is no short read.
void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    // Compared with what is left rather than as position + length, which could overflow for a huge
    // length. png_error jumps away, so the copy below is not reached.
    if (length > input->size - input->position) {
        png_error(png, "the file is truncated");
    }
    std::memcpy(out, input->data + input->position, length);
    input->position += length;
}

// Owns the libpng structures and frees them on every way out of Decode, exceptions included; null
// pointers are accepted, so a creation that stopped halfway is covered. libpng holds the addresses
// of error and input, so the object must not move while in use.
struct PngReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngMessage error;
    PngInput input{};

    ~PngReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Describes the rows as libpng will deliver them after the transforms, not as the file stores
// them: a 4-bit palette image has 3 channels of 8 bits here.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    int bitDepth = 0;
    png_uint_32 pixelsPerMetre = 0;  // 0 when the file gives none
};

// Reads the header and sets the transforms that turn every PNG into 8 or 16-bit gray, gray +
// alpha, RGB or RGBA.
bool ReadHeader(PngReadState& state, PngHeader& header) {
    // setjmp returns 0 when called and 1 when OnPngError jumps back. The target is valid only
    // while this function runs, so ReadRows has to set its own.
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    png_read_info(state.png, state.info);
    const int colorType = png_get_color_type(state.png, state.info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(state.png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(state.png, state.info) < 8) {
        png_set_expand_gray_1_2_4_to_8(state.png);
    }
    // Transparency given by a tRNS chunk becomes an alpha channel, so gray goes from 1 channel to
    // 2 and RGB from 3 to 4.
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(state.png);
    }
    // Lets libpng merge the passes of an interlaced image into whole rows. It belongs before
    // png_read_update_info, which settles the transforms.
    png_set_interlace_handling(state.png);
    // From here on the info structure describes the transformed rows, so channels and depth must
    // be read after this call.
    png_read_update_info(state.png, state.info);
    header.width = png_get_image_width(state.png, state.info);
    header.height = png_get_image_height(state.png, state.info);
    header.channels = png_get_channels(state.png, state.info);
    header.bitDepth = png_get_bit_depth(state.png, state.info);
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    // With an unknown unit pHYs gives just a pixel shape, so the density stays 0 and the document
    // gets 72 dpi.
    if (png_get_pHYs(state.png, state.info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
        header.pixelsPerMetre = x;
    }
    return true;
}

// The row pointers lead into the document's pixels, so nothing is copied afterwards. png_read_end
// also takes in the chunks behind the image data, which ReadMetadata needs for texts stored there.
bool ReadRows(PngReadState& state, png_bytepp rows) {
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    png_read_image(state.png, rows);
    png_read_end(state.png, state.info);
    return true;
}

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";
constexpr std::string_view kCommentKeyword = "Comment";

std::string Utf8FromLatin1(std::string_view latin1) {
    std::string utf8;
    for (const char byte : latin1) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The profile, EXIF and text chunks (XMP and the comment among them), texts in UTF-8. Called
// once the whole file is read, when libpng has checked and inflated them.
void ReadMetadata(png_structp png, png_infop info, FileOrigin& origin) {
    png_charp name = nullptr;
    int method = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileBytes = 0;
    // The returned pointers belong to libpng's info structure, which goes away with PngReadState,
    // so the bytes are copied into the origin.
    if (png_get_iCCP(png, info, &name, &method, &profile, &profileBytes)) {
        origin.iccProfile.assign(profile, profile + profileBytes);
    }
    png_bytep exif = nullptr;
    png_uint_32 exifBytes = 0;
    if (png_get_eXIf_1(png, info, &exifBytes, &exif)) {
        origin.exif.assign(exif, exif + exifBytes);
    }
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i) {
        const png_text& text = texts[i];
        // libpng numbers the iTXt kinds above those of tEXt and zTXt. iTXt is UTF-8 already and
        // keeps its length in itxt_length; the other two are Latin-1 and use text_length.
        const bool international = text.compression >= PNG_ITXT_COMPRESSION_NONE;
        const std::string_view raw(text.text ? text.text : "", international ? text.itxt_length : text.text_length);
        std::string value = international ? std::string(raw) : Utf8FromLatin1(raw);
        // When XMP or the comment occurs more than once, the last one wins; other keywords are
        // appended in file order, repeats included.
        if (text.key == kXmpKeyword) {
            origin.xmp = std::move(value);
        } else if (text.key == kCommentKeyword) {
            origin.comment = std::move(value);
        } else {
            origin.texts.emplace_back(text.key, std::move(value));
        }
    }
}

// 72 dpi is 2834.6 pixels per metre and rounds to 2835. The lower bound of 1 keeps 0 free to mean
// "no density"; the upper is the largest integer PNG allows.
png_uint_32 PixelsPerMetre(double pixelsPerInch) {
    return static_cast<png_uint_32>(std::clamp(std::lround(pixelsPerInch / kMetresPerInch), 1l, 0x7FFFFFFFl));
}

// pHYs holds whole pixels per metre, so 72 dpi is stored as 2835 (72.009 dpi). Reading gives the
// value with the fewest decimals (up to two) that is stored the same way: 72 comes back as 72.
double ResolutionFromPixelsPerMetre(png_uint_32 pixelsPerMetre) {
    if (pixelsPerMetre == 0) {
        return 72.0;
    }
    const double exact = pixelsPerMetre * kMetresPerInch;
    // For 2854 the exact value is 72.49: 72 would be stored as 2835 and fails, 72.5 is stored as
    // 2854 and is returned.
    for (double scale : {1.0, 10.0, 100.0}) {
        const double rounded = std::round(exact * scale) / scale;
        // Without the test for zero, a density of 1 would come back as 0 dpi: 0.0254 rounds to 0,
        // which PixelsPerMetre clamps to 1, a seeming match. With it the result is 0.03.
        if (rounded > 0 && PixelsPerMetre(rounded) == pixelsPerMetre) {
            return rounded;
        }
    }
    return exact;
}

// 16-bit samples are big-endian 0..65535 in the file, native 0..32768 in the document.
void SamplesFromFile16(uint8_t* row, size_t samples) {
    // Works in place: both bytes of a sample are read before either is overwritten. memcpy spares
    // the row any alignment demand.
    for (size_t i = 0; i < samples; ++i) {
        const auto v = static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1]);
        const uint16_t u = DocumentLayout::FileToDocument16(v);
        std::memcpy(row + 2 * i, &u, 2);
    }
}

// The document is const here, so the result goes to out, which needs room for 2 * samples bytes.
void SamplesToFile16(const uint8_t* row, uint8_t* out, size_t samples) {
    for (size_t i = 0; i < samples; ++i) {
        uint16_t u = 0;
        std::memcpy(&u, row + 2 * i, 2);
        const uint16_t v = DocumentLayout::DocumentToFile16(u);
        out[2 * i] = static_cast<uint8_t>(v >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
    }
}

// Serves as the check of the layout too: CMYK, Lab and 32-bit documents throw, and RequireLayout
// relies on that.
int PngColorType(const DocumentLayout& layout) {
    using Kind = DocumentLayout::Kind;
    const bool fits = (layout.GetKind() == Kind::Gray || layout.GetKind() == Kind::RGB) && layout.Depth() <= 16;
    if (!fits) {
        throw FileError("a PNG file cannot hold " + layout.Describe() +
                        " (PNG holds 8 and 16-bit gray and RGB, with or without transparency)");
    }
    if (layout.GetKind() == Kind::Gray) {
        return layout.HasAlpha() ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
    }
    return layout.HasAlpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
}

[[noreturn]] void ThrowPngError(const PngMessage& error) {
    throw FileError(std::string("corrupt PNG file: ") + (error.text[0] ? error.text : "unknown error"));
}

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The compressed stream is cut into IDAT chunks of at most this size; readers join their contents
// again.
constexpr size_t kIdatBytes = size_t{1} << 20;
constexpr size_t kChunkRoom = size_t{1} << 16;  // the chunks' frames and the small chunks
constexpr int kDefaultLevel = 6;                // libpng's and zlib's default

// Most significant byte first, as PNG stores its integers: 2835 is appended as 00 00 0B 13.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A chunk is its data length, four type letters, the data and a CRC. The type array has a fifth
// element for the literal's terminator, which is not written.
void AppendChunk(std::vector<uint8_t>& file, const char (&type)[5], std::span<const uint8_t> data) {
    AppendBigEndian(file, static_cast<uint32_t>(data.size()));
    // Kept as an index, since the inserts may move the buffer. The CRC covers type and data but
    // not the length field, hence size + 4.
    const size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    AppendBigEndian(file, static_cast<uint32_t>(crc32(0, file.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

// The 13 bytes of IHDR: two 4-byte sizes and five single bytes.
std::vector<uint8_t> Header(const Document& doc, int colorType) {
    std::vector<uint8_t> header;
    AppendBigEndian(header, static_cast<uint32_t>(doc.width));
    AppendBigEndian(header, static_cast<uint32_t>(doc.height));
    // Bit depth, colour type, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {static_cast<uint8_t>(doc.depth), static_cast<uint8_t>(colorType), 0, 0, 0});
    return header;
}

// The document has one resolution, so both axes get the same value.
std::vector<uint8_t> Density(png_uint_32 pixelsPerMetre) {
    std::vector<uint8_t> density;
    AppendBigEndian(density, pixelsPerMetre);
    AppendBigEndian(density, pixelsPerMetre);
    density.push_back(PNG_RESOLUTION_METER);
    return density;
}

// The parts carry their lengths, so zero bytes inside them survive. That is why callers write
// separators as sv literals: a plain char pointer would end at the first zero.
std::vector<uint8_t> Joined(std::initializer_list<std::string_view> parts) {
    std::vector<uint8_t> joined;
    for (const std::string_view part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the
    // comparison.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII in tEXt, anything else in an uncompressed iTXt (UTF-8, no language).
void AppendText(std::vector<uint8_t>& file, std::string_view keyword, std::string_view text) {
    using namespace std::string_view_literals;
    // ASCII reads the same in Latin-1 and UTF-8, so such a text comes back unchanged through
    // ReadMetadata's conversion.
    if (IsAscii(text)) {
        AppendChunk(file, "tEXt", Joined({keyword, "\0"sv, text}));
    } else {
        // The five zero bytes end the keyword, say "not compressed" with method 0, and end an
        // empty language tag and an empty translated keyword.
        AppendChunk(file, "iTXt", Joined({keyword, "\0\0\0\0\0"sv, text}));
    }
}

// Encode calls this before the image data, where PNG requires the colour profile to be.
void AppendMetadata(std::vector<uint8_t>& file, const FileOrigin& origin) {
    using namespace std::string_view_literals;
    if (!origin.iccProfile.empty()) {
        // The first zero byte ends the profile's name, the second is the compression method,
        // deflate.
        std::vector<uint8_t> chunk = Joined({"ICC profile\0\0"sv});
        std::vector<uint8_t> profile(compressBound(static_cast<uLong>(origin.iccProfile.size())));
        // Goes in as the capacity of the buffer and comes out as the compressed length, so just
        // that much is copied.
        uLongf size = profile.size();
        if (compress(profile.data(), &size, origin.iccProfile.data(), static_cast<uLong>(origin.iccProfile.size())) ==
            Z_OK) {
            chunk.insert(chunk.end(), profile.begin(), profile.begin() + static_cast<ptrdiff_t>(size));
            AppendChunk(file, "iCCP", chunk);
        }
    }
    if (!origin.exif.empty()) {
        AppendChunk(file, "eXIf", origin.exif);
    }
    if (!origin.xmp.empty()) {
        // Written as iTXt even when it is plain ASCII, since XMP's keyword is defined for that
        // chunk type; AppendText would choose tEXt.
        AppendChunk(file, "iTXt", Joined({kXmpKeyword, "\0\0\0\0\0"sv, origin.xmp}));
    }
    if (!origin.comment.empty()) {
        AppendText(file, kCommentKeyword, origin.comment);
    }
    for (const auto& [keyword, text] : origin.texts) {
        AppendText(file, keyword, text);
    }
}

// Picks the neighbour closest to left + up - upLeft. For 10, 20 and 15 the estimate is 15, the
// distances are 5, 5 and 0, and 15 is returned. Ties go to a, then b, then c; a decoder repeats
// this choice, so the order must not change.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The values are the filter bytes written in front of the rows, and FilteredRows counts through
// them, so they must stay as they are.
enum FilterType : uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

template <FilterType type>
uint8_t Predicted(uint8_t left, uint8_t up, uint8_t upLeft) {
    if constexpr (type == kSub) {
        return left;
    } else if constexpr (type == kUp) {
        return up;
    } else if constexpr (type == kAverage) {
        // The sum is an int, so 255 + 255 does not overflow before it is halved.
        return static_cast<uint8_t>((left + up) / 2);
    } else {
        return Paeth(left, up, upLeft);
    }
}

// libpng's measure of a filtered byte: its magnitude read as a signed byte. The filter whose
// row has the smallest sum suits the row best.
uint32_t Magnitude(uint8_t filtered) { return filtered < 128 ? filtered : 256u - filtered; }

// The row filtered into out, with its sum of magnitudes; bpp is the bytes of one pixel, above the
// previous row (zeros above the first). One loop per type, so that the compiler can vectorise it.
template <FilterType type>
uint64_t Filter(const uint8_t* row, const uint8_t* above, size_t bytes, size_t bpp, uint8_t* out) {
    uint64_t cost = 0;
    // The first pixel has nothing to its left, so left and upper left count as 0. The subtraction
    // wraps modulo 256: 3 - 5 is stored as 254 and costs 2.
    for (size_t i = 0; i < std::min(bpp, bytes); ++i) {
        out[i] = static_cast<uint8_t>(row[i] - Predicted<type>(0, above[i], 0));
        cost += Magnitude(out[i]);
    }
    for (size_t i = bpp; i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(row[i] - Predicted<type>(row[i - bpp], above[i], above[i - bpp]));
        cost += Magnitude(out[i]);
    }
    return cost;
}

uint64_t Cost(const uint8_t* row, size_t bytes) {
    uint64_t cost = 0;
    for (size_t i = 0; i < bytes; ++i) {
        cost += Magnitude(row[i]);
    }
    return cost;
}

using FilterFunction = uint64_t (*)(const uint8_t*, const uint8_t*, size_t, size_t, uint8_t*);
// Indexed by type - kSub, so the order must follow FilterType. kNone has no entry, because Cost
// measures the unfiltered row.
constexpr FilterFunction kFilters[] = {Filter<kSub>, Filter<kUp>, Filter<kAverage>, Filter<kPaeth>};

// The file's form of row y: 16-bit samples big-endian 0..65535.
const uint8_t* FileRow(const Document& doc, int32_t y, std::vector<uint8_t>& buffer) {
    // Returns the document's own row without a copy. In the 16-bit case the result points into
    // buffer and holds until that is filled again.
    if (doc.depth != 16) {
        return doc.Row(y);
    }
    SamplesToFile16(doc.Row(y), buffer.data(), doc.RowBytes() / 2);
    return buffer.data();
}

// Every row with its filter byte first, as the image data holds them; the rows are filtered on
// every core, each with the filter that suits it best (none when adapting is off).
std::vector<uint8_t> FilteredRows(const Document& doc, bool adapt) {
    const size_t rowBytes = doc.RowBytes();
    const size_t bpp = doc.PixelBytes();
    std::vector<uint8_t> filtered;
    LargeBuffer::Reserve(filtered, (rowBytes + 1) * static_cast<size_t>(doc.height));
    filtered.resize((rowBytes + 1) * static_cast<size_t>(doc.height));
    const size_t rowsPerPiece = std::max<size_t>(1, ParallelDeflate::kPieceBytes / (rowBytes + 1));
    const size_t pieces = (static_cast<size_t>(doc.height) + rowsPerPiece - 1) / rowsPerPiece;
    ParallelWork::ForEach(pieces, [&](size_t piece) {
        std::vector<uint8_t> current(rowBytes);
        std::vector<uint8_t> previous(rowBytes);
        std::vector<uint8_t> trial(rowBytes);
        const auto first = static_cast<int32_t>(piece * rowsPerPiece);
        const auto end = static_cast<int32_t>(std::min(size_t(doc.height), (piece + 1) * rowsPerPiece));
        const uint8_t* above = first > 0 ? FileRow(doc, first - 1, previous) : previous.data();
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* row = FileRow(doc, y, current);
            uint8_t* out = filtered.data() + static_cast<size_t>(y) * (rowBytes + 1);
            out[0] = 0;
            std::memcpy(out + 1, row, rowBytes);
            uint64_t best = adapt ? Cost(row, rowBytes) : 0;
            for (uint8_t type = kSub; adapt && type <= kPaeth; ++type) {
                if (const uint64_t cost = kFilters[type - kSub](row, above, rowBytes, bpp, trial.data()); cost < best) {
                    best = cost;
                    out[0] = type;
                    std::memcpy(out + 1, trial.data(), rowBytes);
                }
            }
            if (doc.depth == 16) {
                std::swap(previous, current);
                above = previous.data();
            } else {
                above = row;
            }
        }
    });
    return filtered;
}

}  // namespace

bool PngFile::HasSignature(std::span<const uint8_t> bytes) {
    // The length is tested first because png_sig_cmp reads 8 bytes.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

Document PngFile::Decode(std::span<const uint8_t> bytes) {
    PngReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.error, OnPngError, OnPngWarning);
    state.info = state.png ? png_create_info_struct(state.png) : nullptr;
    // Covers both creations, since info stays null when the reader itself could not be made.
    if (!state.info) {
        throw FileError("out of memory for the PNG reader");
    }
    state.input = {bytes.data(), bytes.size(), 0};
    png_set_read_fn(state.png, &state.input, ReadFromMemory);

    PngHeader header;
    if (!ReadHeader(state, header)) {
        ThrowPngError(state.error);
    }
    // Channels 1 to 4 stand for gray, gray + alpha, RGB and RGBA, so an even number means alpha.
    const DocumentLayout layout(header.channels <= 2 ? DocumentLayout::Kind::Gray : DocumentLayout::Kind::RGB,
                                header.bitDepth, header.width, header.height, header.channels % 2 == 0);
    Document doc = layout.NewDocument(ResolutionFromPixelsPerMetre(header.pixelsPerMetre));
    // libpng writes whole rows straight into the document, so a differing row size would run past
    // a row or leave part of it unset.
    if (png_get_rowbytes(state.png, state.info) != doc.RowBytes()) {
        throw FileError("corrupt PNG file: unexpected row size");
    }
    std::vector<png_bytep> rows(layout.Height());
    for (uint32_t y = 0; y < layout.Height(); ++y) {
        rows[y] = doc.Row(static_cast<int32_t>(y));
    }
    if (!ReadRows(state, rows.data())) {
        ThrowPngError(state.error);
    }
    // Comes after ReadRows, as texts may stand behind the image data.
    ReadMetadata(state.png, state.info, doc.origin);
    if (doc.depth == 16) {
        SamplesFromFile16(doc.pixels.data(), doc.pixels.size() / 2);
    }
    return doc;
}

// The colour type is dropped; what counts is the exception.
void PngFile::RequireLayout(const DocumentLayout& layout) { PngColorType(layout); }

std::vector<uint8_t> PngFile::Encode(const Document& doc, const WriteSettings& settings) {
    const DocumentLayout layout = DocumentLayout::Of(doc);
    // Comes before the costly steps, so a layout PNG cannot hold is refused before any row is
    // filtered.
    const int colorType = PngColorType(layout);
    const int level = std::clamp(settings.pngLevel.value_or(kDefaultLevel), 0, 9);
    // Level 0 stores without compressing, so choosing filters would gain nothing and is turned
    // off.
    const std::vector<uint8_t> filtered = FilteredRows(doc, level > 0);
    const std::vector<uint8_t> image = ParallelDeflate::Compress(filtered, level);
    std::vector<uint8_t> file;
    file.reserve(image.size() + kChunkRoom + doc.origin.iccProfile.size() + doc.origin.exif.size() +
                 doc.origin.xmp.size());
    file.insert(file.end(), std::begin(kSignature), std::end(kSignature));
    AppendChunk(file, "IHDR", Header(doc, colorType));
    AppendChunk(file, "pHYs", Density(PixelsPerMetre(doc.resolution)));
    AppendMetadata(file, doc.origin);
    // 2.5 MiB of compressed data become chunks of 1, 1 and 0.5 MiB. They must follow one another
    // without other chunks between.
    for (size_t at = 0; at < image.size(); at += kIdatBytes) {
        AppendChunk(file, "IDAT", std::span(image).subspan(at, std::min(kIdatBytes, image.size() - at)));
    }
    AppendChunk(file, "IEND", {});
    return file;
}

// PNG's metadata is in its own chunks, which Decode reads.
Document PngFile::Read(const RegularFile& file) { return Decode(file.ReadAll()); }

FilePieces PngFile::Write(const Document& doc, const WriteSettings& settings) {
    return FilePieces(Encode(doc, settings));
}

}  // namespace FilterHost
