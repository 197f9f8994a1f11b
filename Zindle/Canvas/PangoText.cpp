#include "Zindle/Canvas/PangoText.h"

#include <cmath>

namespace ZindleCanvas {

namespace {

struct DescriptionRelease {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};

PangoStyle StyleOf(Font::Slant slant) {
    switch (slant) {
    case Font::Slant::Italic:
        return PANGO_STYLE_ITALIC;
    case Font::Slant::Oblique:
        return PANGO_STYLE_OBLIQUE;
    case Font::Slant::Normal:
        break;
    }
    return PANGO_STYLE_NORMAL;
}

// The size in Pango's units of 1/1024 point, never set as a pixel size.
std::unique_ptr<PangoFontDescription, DescriptionRelease> DescriptionOf(const Font& font) {
    std::unique_ptr<PangoFontDescription, DescriptionRelease> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family.c_str());
    pango_font_description_set_style(description.get(), StyleOf(font.slant));
    pango_font_description_set_size(description.get(), int(std::lround(font.points * PANGO_SCALE)));
    pango_font_description_set_weight(description.get(), PangoWeight(font.weight));
    return description;
}

void Underline(PangoLayout* layout) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

}  // namespace

PangoText::Layout PangoText::Make(cairo_t* context, const Font& font, std::string_view utf8, bool withDecoration,
                                  double justifiedWidth) {
    Layout layout(pango_cairo_create_layout(context));
    pango_layout_set_font_description(layout.get(), DescriptionOf(font).get());
    pango_layout_set_text(layout.get(), utf8.data(), int(utf8.size()));
    if (withDecoration && font.underline)
        Underline(layout.get());
    if (justifiedWidth > 0.0) {
        pango_layout_set_width(layout.get(), int(std::lround(justifiedWidth * PANGO_SCALE)));
        pango_layout_set_justify(layout.get(), true);
        pango_layout_set_justify_last_line(layout.get(), true);
    }
    return layout;
}

}  // namespace ZindleCanvas
