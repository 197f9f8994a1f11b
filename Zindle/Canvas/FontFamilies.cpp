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

// The family of the font the map loads for the description, or fallback when it loads none.
std::string LoadedFamily(PangoFontMap* map, const PangoFontDescription* description, const std::string& fallback) {
    PangoContext* context = pango_font_map_create_context(map);
    PangoFont* font = pango_font_map_load_font(map, context, description);
    g_object_unref(context);
    if (font == nullptr)
        return fallback;
    PangoFontDescription* described = pango_font_describe(font);
    const char* family = pango_font_description_get_family(described);
    std::string result = family != nullptr ? family : fallback;
    pango_font_description_free(described);
    g_object_unref(font);
    return result;
}

}  // namespace

std::string FontFamilies::Resolved(const std::string& name) {
    if (name.empty())
        return name;
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, name.c_str());
    std::string family = LoadedFamily(pango_cairo_font_map_get_default(), description, name);
    pango_font_description_free(description);
    return family;
}

bool FontFamilies::Has(const std::string& name) { return Installed().count(Folded(name)) != 0; }

}  // namespace ZindleCanvas
