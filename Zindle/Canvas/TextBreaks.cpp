#include "Zindle/Canvas/TextBreaks.h"

#include "Zindle/Canvas/Utf8.h"

#include <pango/pango.h>

#include <algorithm>

namespace ZindleCanvas {

TextBreaks::TextBreaks(const std::u32string& text) : flags_(text.size() + 1, 0) {
    const std::string bytes = Utf8::Encode(text);
    std::vector<PangoLogAttr> attributes(text.size() + 1);
    pango_get_log_attrs(bytes.data(), int(bytes.size()), -1, pango_language_get_default(), attributes.data(),
                        int(attributes.size()));
    for (size_t i = 0; i < attributes.size(); ++i) {
        const PangoLogAttr& a = attributes[i];
        flags_[i] = uint8_t((a.is_line_break ? kLineBreak : 0) | (a.is_cursor_position ? kCluster : 0) |
                            (a.is_word_start ? kWordStart : 0) | (a.is_word_end ? kWordEnd : 0));
    }
}

// Words are counted by their ends, as WordsEndingAfter counts them: Pango marks the end of every
// word of a Japanese sentence but not every start ("吾輩は猫である" has four ends and one start).
size_t TextBreaks::Words() const {
    return size_t(std::count_if(flags_.begin(), flags_.end(), [](uint8_t f) { return (f & kWordEnd) != 0; }));
}

size_t TextBreaks::WordsEndingAfter(size_t position) const {
    const auto from = flags_.begin() + ptrdiff_t(std::min(position, flags_.size() - 1)) + 1;
    return size_t(std::count_if(from, flags_.end(), [](uint8_t f) { return (f & kWordEnd) != 0; }));
}

}  // namespace ZindleCanvas
