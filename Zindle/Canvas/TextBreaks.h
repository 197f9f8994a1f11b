#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZindleCanvas {

// Where the text engine's rules of each script allow to break a text: one entry for each
// position before a character, and one after the last.
class TextBreaks {
public:
    enum Flag : uint8_t {
        kLineBreak = 1,  // a line may break here (between CJK characters, after a hyphen, ...)
        kCluster = 2,    // a grapheme cluster starts here: the text can be split without harm
        kWordStart = 4,
        kWordEnd = 8,
    };

    explicit TextBreaks(const std::u32string& text);

    bool Has(size_t position, Flag flag) const { return (flags_[position] & flag) != 0; }
    // How many words the text has, and how many of them end after position (are not wholly
    // before it).
    size_t Words() const;
    size_t WordsEndingAfter(size_t position) const;

private:
    std::vector<uint8_t> flags_;
};

}  // namespace ZindleCanvas
