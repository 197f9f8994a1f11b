#include "Zindle/Render/BubbleTextLayout.h"

#include "Zindle/Canvas/TextBreaks.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace Zindle {

namespace {

// The first head of a word measured before the whole word: a long word that cannot fit on a
// line is found to be too wide without measuring all of it.
constexpr size_t kFirstHead = 64;
// The head of the first line whose height decides whether the first line is tried: a longer
// line cannot fit the box, and its own measurement decides then.
constexpr size_t kHeightHead = 1024;

// Whether c ends a line: a line feed, a carriage return and the line and paragraph separators,
// each of which the text engine would draw as a new line inside the line.
bool EndsLine(char32_t c) { return c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029'; }

// Where the text after the line end at pos starts: a carriage return and a line feed end one line.
size_t AfterLineEnd(const std::u32string& text, size_t pos) {
    return text.compare(pos, 2, U"\r\n") == 0 ? pos + 2 : pos + 1;
}

// Whether a line may break at the space at pos: one that is a grapheme cluster of its own (a
// space that carries a combining mark or a modifier belongs to the word after it).
bool BreakingSpace(const BubbleTextLayout::Text& text, size_t pos) {
    return text.characters[pos] == U' ' && text.splits[pos + 1] != BubbleTextLayout::kNone;
}

// The position of the next space or line end at or after pos, or limit when there is none
// before it (also when pos lies beyond limit, past spaces that outgrew the longest measure).
size_t WordEnd(const BubbleTextLayout::Text& text, size_t pos, size_t limit) {
    for (; pos < limit; ++pos)
        if (BreakingSpace(text, pos) || EndsLine(text.characters[pos]))
            return pos;
    return limit;
}

// Whether the line ends its paragraph: the text after it starts past a line end, or there is none.
bool EndsParagraph(const std::u32string& text, size_t lineEnd, size_t restStart) {
    return restStart == text.length() ||
           std::any_of(text.begin() + ptrdiff_t(lineEnd), text.begin() + ptrdiff_t(restStart), EndsLine);
}

size_t SkipSpaces(const BubbleTextLayout::Text& text, size_t pos) {
    while (pos < text.characters.length() && BreakingSpace(text, pos))
        ++pos;
    return pos;
}

// Whether text[start, end) is wider than the box. Heads growing fourfold are measured first, so
// that a long word is found too wide at the cost of a head near the box's width.
bool TooWide(const std::u32string& text, size_t start, size_t end, int64_t boxWidth,
             const BubbleTextLayout::Measure& measure) {
    const size_t length = end - start;
    for (size_t head = std::min(kFirstHead, length);; head = std::min(head * 4, length)) {
        if (measure(text.substr(start, head)).width > double(boxWidth))
            return true;
        if (head == length)
            return false;
    }
}

// How many of the first indices fit, when the first known of them do and fits holds for a run of
// first indices only: galloping over them, then halving, so that the calls grow with the
// logarithm of the answer.
size_t CountFitting(size_t known, const std::function<bool(size_t)>& fits) {
    size_t fitting = known;
    size_t probe = known;
    for (size_t stride = 1; fits(probe); stride *= 2) {
        fitting = probe + 1;
        probe += stride;
    }
    for (size_t tooWide = probe; fitting < tooWide;) {
        const size_t middle = fitting + (tooWide - fitting) / 2;
        if (fits(middle))
            fitting = middle + 1;
        else
            tooWide = middle;
    }
    return fitting;
}

}  // namespace

BubbleTextLayout::Text BubbleTextLayout::Splittable(const std::u32string& characters,
                                                    const ZindleCanvas::TextBreaks& breaks) {
    using ZindleCanvas::TextBreaks;
    Text text{characters, std::vector<Split>(characters.size() + 1)};
    for (size_t i = 0; i <= characters.size(); ++i)
        text.splits[i] = !breaks.Has(i, TextBreaks::kCluster)    ? kNone
                         : breaks.Has(i, TextBreaks::kLineBreak) ? kLineBreak
                                                                 : kCluster;
    return text;
}

BubbleTextLayout::Lines BubbleTextLayout::BreakLines(const Text& text, int64_t boxWidth, int64_t boxTop,
                                                     int64_t boxBottom, const Measure& measure, double spacing) {
    Lines result;
    if (boxWidth <= 0)
        return result;
    const std::u32string& characters = text.characters;
    result.lineHeight = FirstLineHeight(characters, measure);
    size_t start = 0;
    double y = double(boxTop);
    while (start < characters.length() && double(boxBottom) > y + result.lineHeight) {
        const Break line = NextLine(text, start, boxWidth, measure, result.lineHeight);
        if (line.restStart == start)
            break;  // not one character fits on a line
        result.lines.push_back(characters.substr(start, line.lineEnd - start));
        result.endsParagraph.push_back(EndsParagraph(characters, line.lineEnd, line.restStart));
        start = line.restStart;
        y += result.lineHeight * spacing;
    }
    result.shownEnd = start;
    return result;
}

BubbleTextLayout::Lines BubbleTextLayout::BreakInBands(const Text& text, const std::vector<int64_t>& widths,
                                                       const Measure& measure) {
    Lines result;
    const std::u32string& characters = text.characters;
    size_t start = 0;
    for (size_t band = 0; band < widths.size() && start < characters.length(); ++band) {
        const Break line =
            widths[band] > 0 ? NextLine(text, start, widths[band], measure, result.lineHeight) : Break{start, start};
        if (line.restStart == start && result.lines.size() == result.leadingSkipped)
            ++result.leadingSkipped;
        result.lines.push_back(characters.substr(start, line.lineEnd - start));
        result.endsParagraph.push_back(line.restStart != start &&
                                       EndsParagraph(characters, line.lineEnd, line.restStart));
        start = line.restStart;
    }
    result.shownEnd = start;
    return result;
}

// The height of the text's first line decides whether the first line is tried (a text of many
// lines may show those that fit). Only the head of a long line is measured.
double BubbleTextLayout::FirstLineHeight(const std::u32string& text, const Measure& measure) {
    const size_t end = std::min(size_t(std::find_if(text.begin(), text.end(), EndsLine) - text.begin()), kHeightHead);
    return measure(text.substr(0, end)).height;
}

// Takes the most words that leave the line narrower than the box, galloping over the words' ends
// and then halving: a line of many short words costs a number of measurements that grows with the
// logarithm of its words. A break at the line's start counts as none, so the first word is always
// taken when it is no wider than the box, and split when it is; a line end after a word ends the
// line. The line height is that of the line taken.
BubbleTextLayout::Break BubbleTextLayout::NextLine(const Text& text, size_t start, int64_t boxWidth,
                                                   const Measure& measure, double& lineHeight) {
    const std::u32string& characters = text.characters;
    const size_t first = SkipSpaces(text, start);
    if (first == characters.length() || EndsLine(characters[first])) {
        lineHeight = measure({}).height;
        return {start, first == characters.length() ? first : AfterLineEnd(characters, first)};
    }
    // The line's words as far as they are looked at: where each ends the line, and where the text
    // after it goes on.
    std::vector<Break> words;
    size_t pos = first;
    bool last = false;  // whether the line takes no word after the last listed
    const auto wordAt = [&](size_t index) {
        const size_t limit = std::min(characters.length(), start + kLongestMeasure);
        while (words.size() <= index && !last) {
            const size_t end = WordEnd(text, pos, limit);
            pos = SkipSpaces(text, end);
            const bool lineEnd = pos < characters.length() && EndsLine(characters[pos]);
            words.push_back({end, lineEnd ? AfterLineEnd(characters, pos) : pos});
            last = lineEnd || pos == characters.length() || end - start == kLongestMeasure;
        }
        return index < words.size();
    };
    wordAt(0);
    if (TooWide(characters, start, words[0].lineEnd, boxWidth, measure)) {
        const size_t split = SplitWord(text, start, first, words[0].lineEnd, boxWidth, measure);
        lineHeight = measure(characters.substr(start, split - start)).height;
        return {split, split};
    }
    const size_t taken = CountFitting(1, [&](size_t index) {
        return wordAt(index) &&
               measure(characters.substr(start, words[index].lineEnd - start)).width < double(boxWidth);
    });
    const Break line = words[taken - 1];
    lineHeight = measure(characters.substr(start, line.lineEnd - start)).height;
    return line;
}

// The end of the longest head of text[start, end) that fits the box, split after the word's
// first character pos at most: where its script allows a line break, else between grapheme
// clusters. start when not even one cluster fits.
size_t BubbleTextLayout::SplitWord(const Text& text, size_t start, size_t pos, size_t end, int64_t boxWidth,
                                   const Measure& measure) {
    for (const Split kind : {kLineBreak, kCluster}) {
        const size_t fit = LongestFitting(text, start, pos, end, kind, boxWidth, measure);
        if (fit != start)
            return fit;
    }
    return start;
}

// The last of the split positions of at least kind in (pos, end) whose head from start fits
// the box, found by galloping over the positions and then halving: a long word costs a number
// of measurements that grows with the logarithm of what fits, and the positions are collected
// only as far as they are looked at. A head is measured as TooWide does, so that one ending at a
// position far past the box's width costs no more than one near it.
size_t BubbleTextLayout::LongestFitting(const Text& text, size_t start, size_t pos, size_t end, Split kind,
                                        int64_t boxWidth, const Measure& measure) {
    std::vector<size_t> ends;
    size_t scanned = pos + 1;
    const auto endAt = [&](size_t index) {
        for (; ends.size() <= index && scanned < end; ++scanned)
            if (text.splits[scanned] >= kind)
                ends.push_back(scanned);
        return index < ends.size() ? ends[index] : end;
    };
    const auto fits = [&](size_t index) {
        const size_t headEnd = endAt(index);
        return headEnd < end && !TooWide(text.characters, start, headEnd, boxWidth, measure);
    };
    const size_t fitting = CountFitting(0, fits);
    return fitting == 0 ? start : ends[fitting - 1];
}

bool BubbleTextLayout::Stretches(const Lines& lines, size_t index) {
    return !lines.endsParagraph[index] && lines.lines[index].find(U' ') != std::u32string::npos;
}

std::vector<BubbleTextLayout::PlacedLine> BubbleTextLayout::Place(const Lines& lines, int64_t boxLeft, int64_t boxTop,
                                                                  int64_t boxWidth, int64_t boxHeight,
                                                                  const Measure& measure, Align align, double spacing) {
    std::vector<PlacedLine> placed;
    const double block =
        lines.lines.empty() ? 0.0 : lines.lineHeight * (1.0 + double(lines.lines.size() - 1) * spacing);
    double y = double(boxTop) + (double(boxHeight) - block) * 0.5;
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        const Extent extent = measure(lines.lines[i]);
        const double room = double(boxWidth) - extent.width;
        const bool justified = align == Align::Justified && Stretches(lines, i);
        const double offset = align == Align::Centre ? room * 0.5 : align == Align::Right ? room : 0.0;
        placed.push_back({lines.lines[i], offset + double(boxLeft), y, justified ? double(boxWidth) : extent.width,
                          extent.height, justified});
        y += extent.height * spacing;
    }
    return placed;
}

}  // namespace Zindle
