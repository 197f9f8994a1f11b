#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZindleCanvas {
class TextBreaks;
}

namespace Zindle {

// The bubble's text broken into lines for a box, greedily by words, and the lines placed
// centred in the box. A word too wide for a line of its own is split where its script allows a
// break, else between grapheme clusters, so that no line is wider than the box. Measuring and
// the text's break opportunities are left to the caller, so the drawing measures with its
// fonts and tests can measure however they need.
class BubbleTextLayout {
public:
    struct Extent {
        double width = 0.0;
        double height = 0.0;
    };
    using Measure = std::function<Extent(const std::u32string&)>;

    // The text as characters, with where a word of it may be split: splits[i] is
    // kLineBreak where a line may break before character i, kCluster where only a grapheme
    // cluster starts there, kNone inside a cluster. One entry per character, and one more.
    enum Split : uint8_t { kNone, kCluster, kLineBreak };
    struct Text {
        std::u32string characters;
        std::vector<Split> splits;
    };

    // The characters with the splits the text engine's breaks allow: a line break where a
    // grapheme cluster starts (the engine's line breaks fall inside some clusters too: before a
    // skin tone modifier after a letter, after an Arabic number sign), else a cluster's start.
    static Text Splittable(const std::u32string& characters, const ZindleCanvas::TextBreaks& breaks);

    struct Lines {
        std::vector<std::u32string> lines;
        // For each line, whether it ends its paragraph (at a line end or the text's end).
        std::vector<bool> endsParagraph;
        double lineHeight = 0.0;  // as left by the last measurement
        // Where the text not shown starts: the text's length when every character is shown.
        size_t shownEnd = 0;
        // Of lines broken into bands: how many bands at the start were too narrow for the text.
        size_t leadingSkipped = 0;
    };

    // A line with its top-left corner and measured size; a justified line is as wide as its
    // box, its spaces stretched.
    struct PlacedLine {
        std::u32string text;
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        bool justified = false;
    };

    // Where lines lie across their box; a justified line fills it, but for the last of a
    // paragraph and a line without a space, which lie left.
    enum class Align { Centre, Left, Right, Justified };
    // Whether a line of a paragraph is stretched to its box when justified.
    static bool Stretches(const Lines& lines, size_t index);

    // The lines of text that fit entirely above boxBottom, from boxTop down. A box of width 0
    // or less gives no lines: every line would be empty, and with a line height of 0 the
    // lines would never fill the box. Only what can be shown is measured: the first line's
    // height is taken from its head, a long word is found too wide from a head near the box's
    // width, and no line grows longer than kLongestMeasure characters (a longer word is cut
    // there).
    // Lines follow each other at spacing times the line height.
    static Lines BreakLines(const Text& text, int64_t boxWidth, int64_t boxTop, int64_t boxBottom,
                            const Measure& measure, double spacing = 1.0);

    // The text broken into lines of the given widths, one line for each width from the first
    // on, as BreakLines breaks it. A line too narrow for the text's next character stays empty
    // and the text goes on in the next one.
    static Lines BreakInBands(const Text& text, const std::vector<int64_t>& widths, const Measure& measure);

    // Each line aligned in the box, the block of lines (at spacing times the line height)
    // centred vertically.
    static std::vector<PlacedLine> Place(const Lines& lines, int64_t boxLeft, int64_t boxTop, int64_t boxWidth,
                                         int64_t boxHeight, const Measure& measure, Align align = Align::Centre,
                                         double spacing = 1.0);

    static constexpr size_t kLongestMeasure = 65536;

private:
    struct Break {
        size_t lineEnd;    // the line is text[start, lineEnd)
        size_t restStart;  // the remaining text starts here
    };

    static double FirstLineHeight(const std::u32string& text, const Measure& measure);
    static Break NextLine(const Text& text, size_t start, int64_t boxWidth, const Measure& measure, double& lineHeight);
    static size_t SplitWord(const Text& text, size_t start, size_t pos, size_t end, int64_t boxWidth,
                            const Measure& measure);
    static size_t LongestFitting(const Text& text, size_t start, size_t pos, size_t end, Split kind, int64_t boxWidth,
                                 const Measure& measure);
};

}  // namespace Zindle
