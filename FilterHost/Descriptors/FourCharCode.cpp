#include "FilterHost/Descriptors/FourCharCode.h"

#include <cstdio>

namespace FilterHost {

namespace {

bool Printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::optional<FilterFourCC> FourCharCode::Parse(const std::string& text) {
    if (text.size() != 4)
        return std::nullopt;
    FilterFourCC code = 0;
    for (char c : text) {
        if (!Printable(static_cast<unsigned char>(c)))
            return std::nullopt;
        code = (code << 8) | static_cast<unsigned char>(c);
    }
    return code;
}

std::optional<std::string> FourCharCode::Text(FilterFourCC code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(code >> (24 - 8 * i));
        if (!Printable(c))
            return std::nullopt;
        text[size_t(i)] = static_cast<char>(c);
    }
    return text;
}

std::string FourCharCode::Describe(FilterFourCC code) {
    if (auto text = Text(code))
        return "'" + *text + "'";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return hex;
}

}  // namespace FilterHost
