#include "Zindle/Canvas/FontFamilies.h"

#include <pango/pangocairo.h>

#include <mutex>
#include <set>

namespace ZindleCanvas {

namespace {

std::string Folded(const std::string& name) {
    gchar* folded = g_utf8_casefold(name.c_str(), -1);
    std::string result(folded);
    g_free(folded);
    return result;
}

// Listed once: the families do not change while the process runs.
const std::set<std::string>& Installed() {
    static std::set<std::string> names;
    static std::once_flag listed;
    std::call_once(listed, [] {
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
        for (int i = 0; i < count; ++i)
            names.insert(Folded(pango_font_family_get_name(families[i])));
        g_free(families);
    });
    return names;
}

}  // namespace

bool FontFamilies::Has(const std::string& name) { return Installed().count(Folded(name)) != 0; }

}  // namespace ZindleCanvas
