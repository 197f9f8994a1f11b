#pragma once

#include "Zindle/Canvas/Font.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string_view>

namespace ZindleCanvas {

// The canvas's text through Pango on a cairo context: a font as a Pango font description and a
// layout of a text in it. Measuring and drawing make their layouts here alike, so that what is
// measured is what is drawn.
class PangoText {
public:
    struct LayoutRelease {
        void operator()(PangoLayout* layout) const { g_object_unref(layout); }
    };
    using Layout = std::unique_ptr<PangoLayout, LayoutRelease>;

    // A layout for context's transformation and target; withDecoration adds the underline,
    // which only drawing needs (it changes no extent). A justified width above 0 stretches the
    // text's spaces so that its line is that wide.
    static Layout Make(cairo_t* context, const Font& font, std::string_view utf8, bool withDecoration,
                       double justifiedWidth = 0.0);
};

}  // namespace ZindleCanvas
