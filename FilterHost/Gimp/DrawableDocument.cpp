#include "FilterHost/Gimp/DrawableDocument.h"

#include "FilterHost/Base/ParallelWork.h"
#include "FilterHost/Documents/DocumentLayout.h"

#include <libgimp/gimp.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace FilterHost {

namespace {

// Rows per piece of the 16-bit conversions.
constexpr int32_t kRowsPerPiece = 64;

int32_t DepthOf(GimpPrecision precision) {
    switch (precision) {
    case GIMP_PRECISION_U8_GAMMA:
        return 8;
    case GIMP_PRECISION_U16_GAMMA:
        return 16;
    default:
        return 32;
    }
}

// The babl format of the document's samples, in the drawable's colour space.
const Babl* FormatOf(const Document& document, int32_t drawable) {
    std::string name = document.colorPlanes == 1 ? "Y'" : "R'G'B'";
    name += document.hasTransparency ? "A " : " ";
    name += document.depth == 8 ? "u8" : document.depth == 16 ? "u16" : "float";
    return babl_format_with_space(name.c_str(), gimp_drawable_get_format(drawable));
}

// Every 16-bit sample of the document's rows through convert, on every core.
void ConvertSixteen(Document& document, uint16_t (*convert)(uint16_t)) {
    const size_t pieces = size_t((document.height + kRowsPerPiece - 1) / kRowsPerPiece);
    ParallelWork::ForEach(pieces, [&](size_t piece) {
        const int32_t top = int32_t(piece) * kRowsPerPiece;
        const int32_t bottom = std::min(document.height, top + kRowsPerPiece);
        const size_t samples = document.RowBytes() / 2 * size_t(bottom - top);
        uint8_t* bytes = document.Row(top);
        for (size_t i = 0; i < samples; ++i) {
            uint16_t value = 0;
            std::memcpy(&value, bytes + 2 * i, 2);
            value = convert(value);
            std::memcpy(bytes + 2 * i, &value, 2);
        }
    });
}

uint16_t FromGimp16(uint16_t v) { return DocumentLayout::FileToDocument16(v); }
uint16_t ToGimp16(uint16_t v) { return DocumentLayout::DocumentToFile16(v); }

// The selection over the drawable, 0 outside the image, as linear coverage (the selection may
// hold its values through a transfer curve; a channel saved from it holds the coverage).
std::vector<uint8_t> SelectionOver(int32_t image, int32_t drawable, int32_t width, int32_t height) {
    const int32_t selection = gimp_image_get_selection(image);
    gint x = 0;
    gint y = 0;
    gimp_drawable_offsets(drawable, &x, &y);
    std::vector<uint8_t> mask(size_t(width) * size_t(height));
    GeglBuffer* buffer = gimp_drawable_get_buffer(selection);
    gegl_buffer_get(buffer, GEGL_RECTANGLE(x, y, width, height), 1.0, babl_format("Y u8"), mask.data(),
                    GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    g_object_unref(buffer);
    return mask;
}

void MergeShadow(int32_t drawable, const Document& document) {
    GeglBuffer* shadow = gimp_drawable_get_shadow_buffer(drawable);
    if (document.depth == 16) {
        Document samples = document;
        ConvertSixteen(samples, ToGimp16);
        gegl_buffer_set(shadow, GEGL_RECTANGLE(0, 0, document.width, document.height), 0, FormatOf(document, drawable),
                        samples.pixels.data(), GEGL_AUTO_ROWSTRIDE);
    } else {
        gegl_buffer_set(shadow, GEGL_RECTANGLE(0, 0, document.width, document.height), 0, FormatOf(document, drawable),
                        document.pixels.data(), GEGL_AUTO_ROWSTRIDE);
    }
    gegl_buffer_flush(shadow);
    g_object_unref(shadow);
    gimp_drawable_merge_shadow(drawable, TRUE);
}

// The selection as it was saved: without the context's feathering, which would soften it again.
void RestoreSelection(int32_t image, int32_t saved) {
    gimp_context_push();
    gimp_context_set_feather(FALSE);
    gimp_image_select_item(image, GIMP_CHANNEL_OP_REPLACE, saved);
    gimp_context_pop();
    gimp_image_remove_channel(image, saved);
}

}  // namespace

Document DrawableDocument::Read(int32_t image, int32_t drawable) {
    const bool rgb = gimp_drawable_is_rgb(drawable) != 0;
    if (!rgb && gimp_drawable_is_gray(drawable) == 0)
        throw std::runtime_error("the layer is neither RGB nor gray (an indexed image can be converted to RGB)");
    gdouble xResolution = 0;
    gdouble yResolution = 0;
    const bool resolved = gimp_image_get_resolution(image, &xResolution, &yResolution) && xResolution > 0;
    const DocumentLayout layout(rgb ? DocumentLayout::Kind::RGB : DocumentLayout::Kind::Gray,
                                DepthOf(gimp_image_get_precision(image)), uint32_t(gimp_drawable_width(drawable)),
                                uint32_t(gimp_drawable_height(drawable)), gimp_drawable_has_alpha(drawable) != 0);
    Document document = layout.NewDocument(resolved ? xResolution : 72.0);
    GeglBuffer* buffer = gimp_drawable_get_buffer(drawable);
    gegl_buffer_get(buffer, GEGL_RECTANGLE(0, 0, document.width, document.height), 1.0, FormatOf(document, drawable),
                    document.pixels.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    g_object_unref(buffer);
    if (document.depth == 16)
        ConvertSixteen(document, FromGimp16);
    if (gimp_selection_is_empty(image) == 0)
        document.selection = SelectionOver(image, drawable, document.width, document.height);
    return document;
}

void DrawableDocument::Write(int32_t image, int32_t drawable, const Document& document) {
    gimp_image_undo_group_start(image);
    const bool selected = gimp_selection_is_empty(image) == 0;
    const int32_t saved = selected ? gimp_selection_save(image) : -1;
    if (selected)
        gimp_selection_none(image);
    MergeShadow(drawable, document);
    if (selected)
        RestoreSelection(image, saved);
    gimp_image_undo_group_end(image);
    gimp_drawable_update(drawable, 0, 0, document.width, document.height);
}

}  // namespace FilterHost
