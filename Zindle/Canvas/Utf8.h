#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZindleCanvas {

// Text between its stored UTF-8 bytes and characters.
class Utf8 {
public:
    // The characters of bytes, or nothing when bytes are not UTF-8 (a NUL byte counts as not).
    static std::optional<std::u32string> Decode(std::string_view bytes);
    static std::string Encode(std::u32string_view characters);
    // 8-bit text in the platform's multibyte encoding as UTF-8, taken as UTF-8 already where
    // the encoding cannot hold it (a C locale and a name with accents); empty when it is
    // neither.
    static std::string FromLocale(const std::string& bytes);
};

}  // namespace ZindleCanvas
