// Lays out arbitrary text in the bubble's text box: every script, accents and combining marks,
// emoji joined into sequences and given skin tones, controls, spaces, line feeds, very long words
// and bytes that are not UTF-8, in boxes from no width and no height up, in any of the fonts.
// Nothing may crash, hang or trip a sanitizer; no line is wider than the box or leaves it; the
// lines are the text in order, broken only at spaces, line ends and between grapheme clusters;
// and the words counted as not drawn are those that end after the last line shown.
#include "Zindle/Canvas/TextBreaks.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace Zindle;

using ZindleCanvas::TextBreaks;
using ZindleCanvas::Utf8;

// The longest text made of pieces, in bytes; a text taken whole is as long as the input.
constexpr size_t kLongestText = 32768;
// The most times a piece is repeated: a word of one piece that far outgrows any box.
constexpr size_t kMostRepeats = 3000;
// More than four times the largest body a user sets (15000 pixels).
constexpr uint32_t kLargestBody = 1u << 16;

// Words and characters of every script and kind the layout meets: Latin with accents, precomposed
// or combining (and a mark with nothing before it), CJK and Thai without spaces, Arabic and Hebrew
// with their points and direction marks, emoji sequences (skin tones, ZWJ families, flags,
// keycaps), the controls and the invisible characters, and the spaces and line ends the layout
// breaks at.
constexpr std::string_view kPieces[] = {
    "Text",
    "W",
    "well-known",
    "\u00e9\u00e0\u00fc\u00df",
    "e\u0301",
    "a\u0308\u0323\u0301",
    "\u0301",
    "\u5f7c\u8f29\u306f\u732b\u3067\u3042\u308b\u3002",
    "\u6211\u80fd\u541e\u4e0b\u73bb\u7483",
    "\ud55c\uad6d\uc5b4",
    "\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22",
    "\u0e01\u0e33",
    "\u0645\u0631\u062d\u0628\u0627",
    "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd",
    "\u200f",
    "\u202e",
    "\u2066",
    "\U0001f44d\U0001f3fd",
    "\U0001f468\u200d\U0001f469\u200d\U0001f467\u200d\U0001f466",
    "\U0001f3f3\ufe0f\u200d\U0001f308",
    "\U0001f1eb\U0001f1f7",
    "1\ufe0f\u20e3",
    "\u200d",
    "\U0001f3fb",
    "\t",
    "\r",
    "\r\n",
    "\x01",
    "\x1b",
    "\x7f",
    "\u0085",
    "\u2028",
    "\u2029",
    "\u00ad",
    "\u200b",
    "\u00a0",
    "\ufeff",
    "\u3000",
    "-",
    "\U0010ffff",
    " ",
    "   ",
    "\n",
    " \n",
};

// Face names: installed ones, a generic family, one that is not installed and none (the family
// number decides); else any bytes.
constexpr const char* kFaces[] = {"",          "Liberation Sans", "DejaVu Serif", "DejaVu Sans Mono",
                                  "Monospace", "No Such Face"};

void Require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "BubbleTextFuzz: %s\n", what);
    std::abort();
}

void AppendPiece(FuzzedDataProvider& input, std::string& text) {
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:  // any bytes, UTF-8 or not
        text += input.ConsumeRandomLengthString(8);
        break;
    case 1: {  // any code point, surrogates (not UTF-8 once encoded) included
        const char32_t character = input.ConsumeIntegralInRange<char32_t>(1, 0x10ffff);
        text += Utf8::Encode(std::u32string_view(&character, 1));
        break;
    }
    default: {
        const std::string_view piece = input.PickValueInArray(kPieces);
        const size_t repeats = input.ConsumeBool() ? 1 : input.ConsumeIntegralInRange<size_t>(1, kMostRepeats);
        for (size_t i = 0; i < repeats && text.size() < kLongestText; ++i)
            text += piece;
    }
    }
}

std::string TextFrom(FuzzedDataProvider& input) {
    if (input.ConsumeBool())
        return input.ConsumeRemainingBytesAsString();
    std::string text;
    while (input.remaining_bytes() > 0 && text.size() < kLongestText)
        AppendPiece(input, text);
    return text;
}

// A body from nothing to far larger than any text, and a font of any of the families, faces,
// styles and weights, from the smallest size up.
BubbleSettings SettingsFrom(FuzzedDataProvider& input) {
    BubbleSettings s;
    s.shape = input.ConsumeIntegralInRange<int32_t>(0, 1);
    s.width = double(input.ConsumeIntegralInRange<uint32_t>(0, kLargestBody));
    s.height = double(input.ConsumeIntegralInRange<uint32_t>(0, kLargestBody));
    s.fontSize = double(input.ConsumeIntegralInRange<int32_t>(0, 4000));
    s.fontFamily = input.ConsumeIntegralInRange<int32_t>(-1, 8);
    s.fontStyle = input.ConsumeIntegralInRange<int32_t>(-1, 3);
    s.fontWeight = input.ConsumeIntegralInRange<int32_t>(-1, 3);
    s.fontUnderline = input.ConsumeBool();
    const size_t face = input.ConsumeIntegralInRange<size_t>(0, std::size(kFaces));
    s.fontFacename = face < std::size(kFaces) ? kFaces[face] : input.ConsumeRandomLengthString(32);
    s.text = TextFrom(input);
    return s;
}

// The characters that end a line: a line feed, a carriage return (alone or before a line feed)
// and the line and paragraph separators.
constexpr std::u32string_view kLineEnds = U"\n\r\u2028\u2029";

bool EndsLine(char32_t c) { return kLineEnds.find(c) != std::u32string_view::npos; }

// Where the line after one that ends at end starts: past the spaces it broke at (those that are
// grapheme clusters of their own) and the line end that ended it.
size_t NextLineStart(const std::u32string& text, const TextBreaks& breaks, size_t end) {
    while (end < text.size() && text[end] == U' ' && breaks.Has(end + 1, TextBreaks::kCluster))
        ++end;
    if (end == text.size() || !EndsLine(text[end]))
        return end;
    return text.compare(end, 2, U"\r\n") == 0 ? end + 2 : end + 1;
}

// Whether only spaces lie between start and the next line end or the text's end.
bool BlankToLineEnd(const std::u32string& text, size_t start) {
    const size_t next = text.find_first_not_of(U' ', start);
    return next == std::u32string::npos || EndsLine(text[next]);
}

// The layout of a text, and what it is checked against: the text's characters, their break
// opportunities and the box.
struct Laid {
    const ZindleCanvas::TextMeasure& measurer;
    const BubbleText& layout;
    const std::u32string& characters;
    const TextBreaks& breaks;
    const BubbleGeometry::TextBox& box;
    int64_t centreX;
};

// Checks one line, which starts at start, and returns where it ends.
size_t CheckLine(const Laid& laid, const BubbleText::Line& line, size_t start) {
    Require(laid.measurer.Measure(line.text, laid.layout.Font()).width <= double(laid.box.width),
            "a line is wider than the box");
    const double left = double(laid.centreX) + line.x;
    Require(left >= double(laid.box.left) && left + line.width <= double(laid.box.left + laid.box.width),
            "a line lies outside the box");
    const std::optional<std::u32string> characters = Utf8::Decode(line.text);
    Require(characters && laid.characters.compare(start, characters->size(), *characters) == 0,
            "a line is not the text that follows the line before it");
    Require(characters->find_first_of(kLineEnds) == std::u32string::npos, "a line holds a line end");
    Require(!characters->empty() || BlankToLineEnd(laid.characters, start), "an empty line where the text goes on");
    const size_t end = start + characters->size();
    Require(laid.breaks.Has(start, TextBreaks::kCluster) && laid.breaks.Has(end, TextBreaks::kCluster),
            "a line starts or ends inside a grapheme cluster");
    return end;
}

// Checks every line in turn and returns where the text not shown starts.
size_t CheckLines(const Laid& laid) {
    size_t start = 0;
    for (const BubbleText::Line& line : laid.layout.Lines())
        start = NextLineStart(laid.characters, laid.breaks, CheckLine(laid, line, start));
    return start;
}

// The words not drawn are those that end after the text shown.
void CheckHiddenWords(const Laid& laid, size_t shownEnd) {
    size_t hidden = 0;
    for (size_t i = shownEnd + 1; i <= laid.characters.size(); ++i)
        hidden += laid.breaks.Has(i, TextBreaks::kWordEnd) ? 1 : 0;
    Require(laid.layout.HiddenWords() == hidden, "the words not drawn are not those after the text shown");
    Require(hidden <= laid.layout.Words(), "more words not drawn than the text has");
    Require(laid.layout.FitWarning().empty() == (hidden == 0), "the warning does not say what is not drawn");
}

// The text engine measures in 1/1024 pixel in an int: a text wider than this many pixels
// measures wrong. No character is wider than kWidestCharacter ems (the boxes drawn for
// characters without a glyph included).
constexpr double kMeasurable = double(1 << 21);
constexpr double kWidestCharacter = 8.0;

// Whether the box has room to spare for every line of the text: wider than twice the widest and
// higher than twice them all. A text too long to be measured rightly at its size is not judged.
bool HasRoomForAll(const Laid& laid) {
    const double em = laid.layout.Font().points * 96.0 / 72.0;
    const std::u32string_view text(laid.characters);
    double widest = 0.0;
    double highest = 0.0;
    size_t paragraphs = 0;
    for (size_t start = 0; start <= text.size(); ++paragraphs) {
        const size_t end = std::min(text.find_first_of(kLineEnds, start), text.size());
        if (double(end - start) * em * kWidestCharacter >= kMeasurable)
            return false;
        const auto extent = laid.measurer.Measure(Utf8::Encode(text.substr(start, end - start)), laid.layout.Font());
        widest = std::max(widest, extent.width);
        highest = std::max(highest, extent.height);
        start = end + 1;
    }
    return double(laid.box.width) > 2.0 * widest && double(laid.box.height) > 2.0 * double(paragraphs) * highest;
}

// A box with room for the whole text shows all of it, with no line broken but at its line ends.
void CheckRoomyBox(const Laid& laid, size_t shownEnd) {
    if (!HasRoomForAll(laid))
        return;
    Require(shownEnd == laid.characters.size(), "a box with room for the whole text does not show it");
    size_t start = 0;
    for (const BubbleText::Line& line : laid.layout.Lines()) {
        start += Utf8::Decode(line.text)->size();
        Require(BlankToLineEnd(laid.characters, start), "a line is broken in a box with room for it");
        start = NextLineStart(laid.characters, laid.breaks, start);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const BubbleSettings settings = SettingsFrom(input);
    const BubbleText layout(settings);
    const std::optional<std::u32string> characters = Utf8::Decode(settings.text);
    if (!characters) {
        Require(layout.Lines().empty() && layout.Words() == 0, "text that is not UTF-8 is laid out");
        return 0;
    }
    const TextBreaks breaks(*characters);
    const BubbleGeometry::TextBox box = BubbleText::BoxOf(settings);
    const ZindleCanvas::TextMeasure measurer;
    const Laid laid{measurer, layout, *characters, breaks, box, BubbleGeometry(settings, {}, 1.0).centreX};
    const size_t shownEnd = CheckLines(laid);
    CheckHiddenWords(laid, shownEnd);
    CheckRoomyBox(laid, shownEnd);
    return 0;
}
