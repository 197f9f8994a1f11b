#include "Zindle/Canvas/Utf8.h"

#include <glib.h>

#include <memory>

namespace ZindleCanvas {

std::optional<std::u32string> Utf8::Decode(std::string_view bytes) {
    if (!g_utf8_validate_len(bytes.data(), bytes.size(), nullptr))
        return std::nullopt;
    std::u32string characters;
    characters.reserve(bytes.size());
    for (const char* p = bytes.data(); p < bytes.data() + bytes.size(); p = g_utf8_next_char(p))
        characters.push_back(g_utf8_get_char(p));
    return characters;
}

std::string Utf8::Encode(std::u32string_view characters) {
    std::string bytes;
    bytes.reserve(characters.size());
    char encoded[6];
    for (const char32_t character : characters)
        bytes.append(encoded, size_t(g_unichar_to_utf8(gunichar(character), encoded)));
    return bytes;
}

std::string Utf8::FromLocale(const std::string& bytes) {
    gchar* converted = g_locale_to_utf8(bytes.data(), gssize(bytes.size()), nullptr, nullptr, nullptr);
    if (converted) {
        std::string text(converted);
        g_free(converted);
        return text;
    }
    return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr) ? bytes : std::string();
}

}  // namespace ZindleCanvas
