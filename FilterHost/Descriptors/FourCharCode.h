#pragma once

#include "FilterAPI/FilterTypes.h"

#include <optional>
#include <string>

namespace FilterHost {

// Four-character codes as the text files of the host write them: exactly four printable ASCII
// characters, the first one in the most significant byte.
class FourCharCode {
public:
    // The code of text, or none when text is not four printable ASCII characters.
    static std::optional<FilterFourCC> Parse(const std::string& text);
    // The four characters, or none when a byte is not printable ASCII.
    static std::optional<std::string> Text(FilterFourCC code);
    // For messages and the log: the four characters in quotes, or the number in hexadecimal.
    static std::string Describe(FilterFourCC code);
};

}  // namespace FilterHost
