#pragma once

#include "FilterAPI/FilterTypes.h"

#include <optional>
#include <string>

namespace FilterHost {

// Four-character codes as the text files of the host write them, the first character in the
// most significant byte: four printable ASCII characters ("Znaa", "Rd  ") where every byte is
// one, else "0x" and eight hexadecimal digits ("0x00000000"). The two forms differ in length,
// so neither can be taken for the other.
class FourCharCode {
public:
    // The code of text in either form, or none when text is neither.
    static std::optional<FilterFourCC> Parse(const std::string& text);
    // The four characters when every byte is printable ASCII, else the hexadecimal form.
    static std::string Text(FilterFourCC code);
    // For messages and the log: the four characters in quotes, or the hexadecimal form.
    static std::string Describe(FilterFourCC code);
};

}  // namespace FilterHost
