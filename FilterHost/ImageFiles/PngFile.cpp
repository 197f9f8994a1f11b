#include "FilterHost/ImageFiles/PngFile.h"

#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/Files/FileError.h"
#include "FilterHost/ImageFiles/MemorySink.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

// libpng reports errors by longjmp. Every function here that calls libpng sets the jump target
// itself and holds no object with a destructor, so the jump skips nothing that needs cleaning
// up; the libpng structures are owned by the caller's frame, which the jump never leaves.

namespace FilterHost {

namespace {

constexpr double kMetresPerInch = 0.0254;

struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

struct PngMessage {
    char text[200] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {
    // Warnings leave the image intact; the host does not print them.
}

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->position) {
        png_error(png, "the file is truncated");
    }
    std::memcpy(out, input->data + input->position, length);
    input->position += length;
}

void WriteToMemory(png_structp png, png_bytep data, size_t length) {
    if (!MemorySink::Append(*static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png)), data, length)) {
        png_error(png, "out of memory");
    }
}

void FlushMemory(png_structp) {}

struct PngReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngMessage error;
    PngInput input{};

    ~PngReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngMessage error;
    std::vector<uint8_t> bytes;

    ~PngWriteState() { png_destroy_write_struct(&png, &info); }
};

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
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(state.png);
    }
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    header.width = png_get_image_width(state.png, state.info);
    header.height = png_get_image_height(state.png, state.info);
    header.channels = png_get_channels(state.png, state.info);
    header.bitDepth = png_get_bit_depth(state.png, state.info);
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(state.png, state.info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
        header.pixelsPerMetre = x;
    }
    return true;
}

bool ReadRows(PngReadState& state, png_bytepp rows) {
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    png_read_image(state.png, rows);
    png_read_end(state.png, nullptr);
    return true;
}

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
    for (double scale : {1.0, 10.0, 100.0}) {
        const double rounded = std::round(exact * scale) / scale;
        if (rounded > 0 && PixelsPerMetre(rounded) == pixelsPerMetre) {
            return rounded;
        }
    }
    return exact;
}

// 16-bit samples are big-endian 0..65535 in the file, native 0..32768 in the document.
void SamplesFromFile16(uint8_t* row, size_t samples) {
    for (size_t i = 0; i < samples; ++i) {
        const auto v = static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1]);
        const uint16_t u = DocumentLayout::FileToDocument16(v);
        std::memcpy(row + 2 * i, &u, 2);
    }
}

void SamplesToFile16(const uint8_t* row, uint8_t* out, size_t samples) {
    for (size_t i = 0; i < samples; ++i) {
        uint16_t u = 0;
        std::memcpy(&u, row + 2 * i, 2);
        const uint16_t v = DocumentLayout::DocumentToFile16(u);
        out[2 * i] = static_cast<uint8_t>(v >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
    }
}

struct PngWriteSettings {
    int colorType;
    png_uint_32 pixelsPerMetre;
    uint8_t* rowBuffer;  // one file row, for 16-bit conversion
};

bool WriteImage(PngWriteState& state, const Document& doc, const PngWriteSettings& settings) {
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(doc.width), static_cast<png_uint_32>(doc.height),
                 doc.depth, settings.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(state.png, state.info, settings.pixelsPerMetre, settings.pixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(state.png, state.info);
    const size_t samples = static_cast<size_t>(doc.width) * static_cast<size_t>(doc.Planes());
    for (int32_t y = 0; y < doc.height; ++y) {
        if (doc.depth == 16) {
            SamplesToFile16(doc.Row(y), settings.rowBuffer, samples);
            png_write_row(state.png, settings.rowBuffer);
        } else {
            png_write_row(state.png, doc.Row(y));
        }
    }
    png_write_end(state.png, state.info);
    return true;
}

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

}  // namespace

bool PngFile::HasSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

Document PngFile::Decode(std::span<const uint8_t> bytes) {
    PngReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.error, OnPngError, OnPngWarning);
    state.info = state.png ? png_create_info_struct(state.png) : nullptr;
    if (!state.info) {
        throw FileError("out of memory for the PNG reader");
    }
    state.input = {bytes.data(), bytes.size(), 0};
    png_set_read_fn(state.png, &state.input, ReadFromMemory);

    PngHeader header;
    if (!ReadHeader(state, header)) {
        ThrowPngError(state.error);
    }
    const DocumentLayout layout(header.channels <= 2 ? DocumentLayout::Kind::Gray : DocumentLayout::Kind::RGB,
                                header.bitDepth, header.width, header.height, header.channels % 2 == 0);
    Document doc = layout.NewDocument(ResolutionFromPixelsPerMetre(header.pixelsPerMetre));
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
    if (doc.depth == 16) {
        SamplesFromFile16(doc.pixels.data(), doc.pixels.size() / 2);
    }
    return doc;
}

void PngFile::RequireLayout(const DocumentLayout& layout) { PngColorType(layout); }

std::vector<uint8_t> PngFile::Encode(const Document& doc) {
    const DocumentLayout layout = DocumentLayout::Of(doc);
    const int colorType = PngColorType(layout);
    PngWriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.error, OnPngError, OnPngWarning);
    state.info = state.png ? png_create_info_struct(state.png) : nullptr;
    if (!state.info) {
        throw FileError("out of memory for the PNG writer");
    }
    png_set_write_fn(state.png, &state.bytes, WriteToMemory, FlushMemory);
    std::vector<uint8_t> rowBuffer(doc.depth == 16 ? doc.RowBytes() : 0);
    if (!WriteImage(state, doc, {colorType, PixelsPerMetre(doc.resolution), rowBuffer.data()})) {
        throw FileError(std::string("cannot encode PNG: ") + state.error.text);
    }
    return std::move(state.bytes);
}

}  // namespace FilterHost
