#include "FilterHost/ImageFiles/JpegFile.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Documents/DocumentLayout.h"
#include "FilterHost/ImageFiles/ImageMetadata.h"
#include "FilterHost/ImageFiles/MemorySink.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <string>

// libjpeg reports errors through its error manager, which here longjmps back. Every function
// that calls libjpeg sets the jump target itself and holds no object with a destructor, so the
// jump skips nothing that needs cleaning up; the codec structures are owned by the caller's
// frame, which the jump never leaves.

namespace FilterHost {

namespace {

constexpr int kDefaultQuality = 90;

// The example tables of the JPEG standard, which encoders scale by the quality (libjpeg's
// scaling: 5000 / q below 50, 200 - 2q from 50 on).
constexpr std::array<unsigned, 64> kLuminance = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                                 14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                                 18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                                 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<unsigned, 64> kChrominance = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                                   24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Integer arithmetic and limits follow libjpeg's baseline tables, so a matching quality gives
// equal entries. Base 16 at quality 90 is (16 * 20 + 50) / 100 = 3 and at quality 25 is (16 * 200
// + 50) / 100 = 32; at quality 100 the scale is 0 and the clamp makes every entry 1. Quality must
// be at least 1, as it divides.
unsigned ScaledEntry(unsigned base, int quality) {
    const long scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    return static_cast<unsigned>(std::clamp((base * scale + 50) / 100, 1l, 255l));
}

// How far a file's table is from the standard one scaled to quality (both in natural order:
// libjpeg keeps the tables it reads in that order).
unsigned long Distance(const JQUANT_TBL& table, const std::array<unsigned, 64>& base, int quality) {
    unsigned long distance = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        distance += static_cast<unsigned long>(
            std::abs(static_cast<long>(table.quantval[i]) - static_cast<long>(ScaledEntry(base[i], quality))));
    }
    return distance;
}

// The quality whose scaled standard tables come nearest the file's: exact for files that libjpeg
// and most cameras and editors wrote, a fair guess for others.
int EstimateQuality(const jpeg_decompress_struct& info) {
    // Without a table in slot 0 there is nothing to compare.
    if (!info.quant_tbl_ptrs[0]) {
        return kDefaultQuality;
    }
    // Tries all 100 qualities. The first distance always replaces the starting value, and the
    // strict comparison below keeps the lowest quality among equals.
    int best = kDefaultQuality;
    unsigned long bestDistance = ~0ul;
    for (int quality = 1; quality <= 100; ++quality) {
        unsigned long distance = Distance(*info.quant_tbl_ptrs[0], kLuminance, quality);
        // Slot 1 is normally empty in gray files, which are then judged by the first table alone.
        if (info.quant_tbl_ptrs[1]) {
            distance += Distance(*info.quant_tbl_ptrs[1], kChrominance, quality);
        }
        if (distance < bestDistance) {
            best = quality;
            bestDistance = distance;
        }
    }
    return best;
}

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats the text before jumping, because the jump abandons the libjpeg frames that know the
// details. It must not return: libjpeg expects error_exit never to come back.
void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Levels of 0 and above are trace messages and are dropped.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level < 0) {  // a warning: the data is damaged
        OnJpegError(info);
    }
}

// The defaults go in first, since jpeg_std_error would overwrite the two handlers. The empty
// message lets ThrowJpegError tell that nothing was reported.
void InstallErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.emit_message = OnJpegMessage;
    errors.message[0] = '\0';
}

// A destination that appends the compressed bytes to a vector.
struct JpegDestination {
    jpeg_destination_mgr manager;  // first, so the library's pointer to it is a pointer to this
    std::vector<uint8_t>* out;
    std::array<JOCTET, 65536> buffer;
};

JpegDestination& DestinationOf(j_compress_ptr info) { return *reinterpret_cast<JpegDestination*>(info->dest); }

// Also called by Drain to hand the whole buffer back to libjpeg after its bytes are copied out.
void StartDestination(j_compress_ptr info) {
    JpegDestination& destination = DestinationOf(info);
    destination.manager.next_output_byte = destination.buffer.data();
    destination.manager.free_in_buffer = destination.buffer.size();
}

void Drain(j_compress_ptr info, size_t length) {
    JpegDestination& destination = DestinationOf(info);
    // Append reports a lack of memory as false rather than throwing, so the failure can leave
    // libjpeg by the same jump as its own errors.
    if (!MemorySink::Append(*destination.out, destination.buffer.data(), length)) {
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    }
    StartDestination(info);
}

// Takes the full buffer size instead of free_in_buffer, which libjpeg does not keep up to date
// when it makes this call.
boolean DrainFullBuffer(j_compress_ptr info) {
    Drain(info, DestinationOf(info).buffer.size());
    return TRUE;
}

// The last buffer is usually part full: with 65000 bytes free, 65536 - 65000 = 536 bytes are
// appended.
void FinishDestination(j_compress_ptr info) {
    JpegDestination& destination = DestinationOf(info);
    Drain(info, destination.buffer.size() - destination.manager.free_in_buffer);
}

// The info starts zeroed, so the destructor's call does nothing harmful if creation failed before
// libjpeg allocated anything.
struct JpegReadState {
    jpeg_decompress_struct info{};
    JpegErrors errors{};

    ~JpegReadState() { jpeg_destroy_decompress(&info); }
};

struct JpegWriteState {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    JpegDestination destination{};

    ~JpegWriteState() { jpeg_destroy_compress(&info); }
};

struct JpegHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    bool gray = false;
    bool cmyk = false;
    double resolution = 72.0;
    int quality = kDefaultQuality;
};

double ResolutionOf(const jpeg_decompress_struct& info) {
    if (!info.saw_JFIF_marker || info.X_density == 0) {
        return 72.0;
    }
    switch (info.density_unit) {
    case 1:
        return info.X_density;
    case 2:
        // Dots per centimetre: 118 becomes 299.72 per inch, which WriteImage rounds to 300.
        return info.X_density * 2.54;
    default:
        return 72.0;  // an aspect ratio only
    }
}

// Needs InstallErrors first. The bytes must stay alive until ReadRows is done, because
// jpeg_mem_src keeps a pointer to them.
bool ReadHeader(JpegReadState& state, std::span<const uint8_t> bytes, JpegHeader& header) {
    if (setjmp(state.errors.jump)) {
        return false;
    }
    // Set before jpeg_create_decompress, which can already report errors and keeps this pointer
    // while clearing the rest.
    state.info.err = &state.errors.manager;
    jpeg_create_decompress(&state.info);
    jpeg_mem_src(&state.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK) {
        ERREXIT(&state.info, JERR_NO_IMAGE);
    }
    header.cmyk = state.info.jpeg_color_space == JCS_CMYK || state.info.jpeg_color_space == JCS_YCCK;
    header.gray = state.info.jpeg_color_space == JCS_GRAYSCALE;
    // Must follow jpeg_read_header, which sets its own default, and precede jpeg_start_decompress.
    // Decode refuses CMYK before this choice is used.
    state.info.out_color_space = header.gray ? JCS_GRAYSCALE : JCS_RGB;
    header.width = state.info.image_width;
    header.height = state.info.image_height;
    header.resolution = ResolutionOf(state.info);
    header.quality = EstimateQuality(state.info);
    return true;
}

bool ReadRows(JpegReadState& state, Document& doc) {
    // A fresh jump target: the one ReadHeader set died when that function returned.
    if (setjmp(state.errors.jump)) {
        return false;
    }
    jpeg_start_decompress(&state.info);
    // Rows are decoded straight into the document's memory, so a difference in size or planes
    // would write past a row.
    if (state.info.output_width != static_cast<JDIMENSION>(doc.width) ||
        state.info.output_height != static_cast<JDIMENSION>(doc.height) ||
        state.info.output_components != doc.Planes()) {
        ERREXIT(&state.info, JERR_BAD_LENGTH);
    }
    while (state.info.output_scanline < state.info.output_height) {
        JSAMPROW row = doc.Row(static_cast<int32_t>(state.info.output_scanline));
        jpeg_read_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_decompress(&state.info);
    return true;
}

bool WriteImage(JpegWriteState& state, const Document& doc, int quality) {
    if (setjmp(state.errors.jump)) {
        return false;
    }
    state.info.err = &state.errors.manager;
    jpeg_create_compress(&state.info);
    state.destination.manager.init_destination = StartDestination;
    state.destination.manager.empty_output_buffer = DrainFullBuffer;
    state.destination.manager.term_destination = FinishDestination;
    // The destination is attached after jpeg_create_compress, which clears the struct.
    state.info.dest = &state.destination.manager;
    state.info.image_width = static_cast<JDIMENSION>(doc.width);
    state.info.image_height = static_cast<JDIMENSION>(doc.height);
    state.info.input_components = doc.colorPlanes;
    state.info.in_color_space = doc.colorPlanes == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its defaults from in_color_space, so that comes before; quality, sampling and
    // density come after, or they would be overwritten.
    jpeg_set_defaults(&state.info);
    jpeg_set_quality(&state.info, quality, TRUE);
    // The default halves the colour planes' resolution in both directions; factors of 1 keep them
    // at full size.
    for (int c = 0; c < state.info.num_components; ++c) {
        state.info.comp_info[c].h_samp_factor = 1;
        state.info.comp_info[c].v_samp_factor = 1;
    }
    state.info.write_JFIF_header = TRUE;
    state.info.density_unit = 1;
    // The field is 16 bits wide and 0 would read back as no resolution, hence 1..65535.
    state.info.X_density = static_cast<UINT16>(std::clamp(std::lround(doc.resolution), 1l, 65535l));
    state.info.Y_density = state.info.X_density;
    jpeg_start_compress(&state.info, TRUE);
    while (state.info.next_scanline < state.info.image_height) {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row = const_cast<uint8_t*>(doc.Row(static_cast<int32_t>(state.info.next_scanline)));
        jpeg_write_scanlines(&state.info, &row, 1);
    }
    // Flushes the last bytes through FinishDestination; until then the vector lacks the end of the
    // file.
    jpeg_finish_compress(&state.info);
    return true;
}

[[noreturn]] void ThrowJpegError(const JpegErrors& errors, const char* what) {
    throw FileError(std::string(what) + ": " + (errors.message[0] ? errors.message : "unknown error"));
}

}  // namespace

bool JpegFile::HasSignature(std::span<const uint8_t> bytes) {
    // The size is tested first, so shorter input is simply not a JPEG.
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

Document JpegFile::Decode(std::span<const uint8_t> bytes) {
    JpegReadState state;
    InstallErrors(state.errors);
    JpegHeader header;
    if (!ReadHeader(state, bytes, header)) {
        ThrowJpegError(state.errors, "corrupt JPEG file");
    }
    if (header.cmyk) {
        throw FileError("unsupported image: CMYK JPEG (JPEG files are read as 8-bit gray or RGB only)");
    }
    const DocumentLayout layout(header.gray ? DocumentLayout::Kind::Gray : DocumentLayout::Kind::RGB, 8, header.width,
                                header.height, false);
    // Made here rather than in ReadRows, since a jump there must not pass over an object with a
    // destructor.
    Document doc = layout.NewDocument(header.resolution);
    if (!ReadRows(state, doc)) {
        ThrowJpegError(state.errors, "corrupt JPEG file");
    }
    doc.origin.jpegQuality = header.quality;
    return doc;
}

void JpegFile::RequireLayout(const DocumentLayout& layout) {
    using Kind = DocumentLayout::Kind;
    if ((layout.GetKind() != Kind::Gray && layout.GetKind() != Kind::RGB) || layout.Depth() != 8 || layout.HasAlpha()) {
        throw FileError("a JPEG file cannot hold " + layout.Describe() +
                        " (JPEG holds 8-bit gray and RGB without transparency)");
    }
}

std::vector<uint8_t> JpegFile::Encode(const Document& doc, const WriteSettings& settings) {
    // WriteImage relies on this: it takes one plane as gray and anything else as RGB, with 8-bit
    // rows.
    RequireLayout(DocumentLayout::Of(doc));
    std::vector<uint8_t> bytes;
    JpegWriteState state;
    InstallErrors(state.errors);
    state.destination.out = &bytes;
    // With 80 in the settings and 92 in the origin, 80 is used; with only the origin's, 92.
    const int quality = settings.quality.value_or(doc.origin.jpegQuality.value_or(kDefaultQuality));
    if (!WriteImage(state, doc, quality)) {
        ThrowJpegError(state.errors, "cannot encode JPEG");
    }
    return bytes;
}

Document JpegFile::Read(const RegularFile& file) {
    const std::vector<uint8_t> bytes = file.ReadAll();
    Document doc = Decode(bytes);
    ImageMetadata::ReadFrom(bytes, doc.origin);
    return doc;
}

FilePieces JpegFile::Write(const Document& doc, const WriteSettings& settings) {
    return FilePieces(ImageMetadata::AddTo(Encode(doc, settings), doc.origin, false));
}

}  // namespace FilterHost
