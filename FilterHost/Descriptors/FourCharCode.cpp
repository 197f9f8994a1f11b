/*
 * Converts four-character codes to and from text. Parse picks the form by length alone, 4
 * characters or 10, and hands the text to ParseCharacters or ParseHex; Text goes the other way and
 * takes the hexadecimal form as soon as one byte is not printable. What Text writes, Parse reads
 * back as the same code.
 */
#include "FilterHost/Descriptors/FourCharCode.h"

#include <cstdio>
#include <string_view>

namespace FilterHost {

namespace {

constexpr size_t kCharacters = 4;
constexpr std::string_view kHexPrefix = "0x";
constexpr size_t kHexDigits = 8;

bool Printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// Index 0 is the most significant byte: for 0x5A6E6161 the shift is 24 and gives 0x5A, 'Z'; index
// 3 shifts by 0 and gives 0x61, 'a'.
unsigned char Byte(FilterFourCC code, size_t index) { return static_cast<unsigned char>(code >> (24 - 8 * index)); }

bool IsCharacters(FilterFourCC code) {
    for (size_t i = 0; i < kCharacters; ++i)
        if (!Printable(Byte(code, i)))
            return false;
    return true;
}

// Relies on Parse for the length: four characters of eight bits each fill the code.
std::optional<FilterFourCC> ParseCharacters(const std::string& text) {
    FilterFourCC code = 0;
    for (char c : text) {
        if (!Printable(static_cast<unsigned char>(c)))
            return std::nullopt;
        code = (code << 8) | static_cast<unsigned char>(c);
    }
    return code;
}

std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    return std::nullopt;
}

std::optional<FilterFourCC> ParseHex(const std::string& text) {
    // The prefix must stand at the very start and have a small x; the digits may be of either
    // case, though Hex writes capitals.
    if (text.rfind(kHexPrefix, 0) != 0)
        return std::nullopt;
    FilterFourCC code = 0;
    for (char c : std::string_view(text).substr(kHexPrefix.size())) {
        const std::optional<unsigned> digit = HexDigit(c);
        if (!digit)
            return std::nullopt;
        code = (code << 4) | *digit;
    }
    return code;
}

std::string Hex(FilterFourCC code) {
    char digits[kHexDigits + 1];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(code));
    return std::string(kHexPrefix) + digits;
}

}  // namespace

std::optional<FilterFourCC> FourCharCode::Parse(const std::string& text) {
    if (text.size() == kCharacters)
        return ParseCharacters(text);
    if (text.size() == kHexPrefix.size() + kHexDigits)
        return ParseHex(text);
    return std::nullopt;
}

std::string FourCharCode::Text(FilterFourCC code) {
    if (!IsCharacters(code))
        return Hex(code);
    std::string text(kCharacters, ' ');
    for (size_t i = 0; i < kCharacters; ++i)
        text[i] = static_cast<char>(Byte(code, i));
    return text;
}

std::string FourCharCode::Describe(FilterFourCC code) {
    return IsCharacters(code) ? "'" + Text(code) + "'" : Hex(code);
}

}  // namespace FilterHost
