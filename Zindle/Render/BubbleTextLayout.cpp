#include "Zindle/Render/BubbleTextLayout.h"

#include <algorithm>

namespace {

// The position of the next space or line feed at or after pos, or the text's length.
size_t WordEnd(const wxString& text, size_t pos) {
    const size_t space = text.find(wxUniChar(' '), pos);
    const size_t lineFeed = text.find(wxUniChar('\n'), pos);
    return std::min({space, lineFeed, text.length()});
}

size_t SkipSpaces(const wxString& text, size_t pos) {
    while (pos < text.length() && text[pos] == ' ')
        ++pos;
    return pos;
}

}  // namespace

BubbleTextLayout::Lines BubbleTextLayout::BreakLines(const wxString& text, int64_t boxWidth, int64_t boxTop,
                                                     int64_t boxBottom, const Measure& measure) {
    Lines result;
    if (boxWidth <= 0)
        return result;
    result.lineHeight = TextHeight(text, double(boxBottom - boxTop), measure);
    size_t start = 0;
    double y = double(boxTop);
    while (start < text.length() && double(boxBottom) > y + result.lineHeight) {
        const Break line = NextLine(text, start, boxWidth, measure, result.lineHeight);
        result.lines.push_back(text.substr(start, line.lineEnd - start));
        start = line.restStart;
        y += result.lineHeight;
    }
    return result;
}

// The whole text's height decides only whether the first line is tried: it is, when the text is
// lower than the box. A long text is measured in growing heads instead, cut at any character: a
// head never stands taller than the whole, so one as tall as the box decides as the whole would;
// a head of kLongestMeasure characters that is still lower stands for the whole.
double BubbleTextLayout::TextHeight(const wxString& text, double boxHeight, const Measure& measure) {
    if (text.length() <= kLongestMeasure)
        return measure(text).height;
    double height = 0.0;
    for (size_t head = kLongestMeasure / 16; head <= kLongestMeasure && height < boxHeight; head *= 2)
        height = measure(text.substr(0, head)).height;
    return height;
}

// Takes words while the line is narrower than the box. A break at the line's start counts as
// none, so the first word is always taken, however wide; a line feed after a word ends the line.
BubbleTextLayout::Break BubbleTextLayout::NextLine(const wxString& text, size_t start, int64_t boxWidth,
                                                   const Measure& measure, double& lineHeight) {
    double width = 0.0;
    size_t lastBreak = start;
    size_t pos = start;
    while (double(boxWidth) > width && pos < text.length()) {
        const size_t end = std::min(WordEnd(text, pos), start + kLongestMeasure);
        const Extent prefix = measure(text.substr(start, end - start));
        width = prefix.width;
        lineHeight = prefix.height;
        if (lastBreak != start && width >= double(boxWidth))
            return {lastBreak, pos};
        const size_t next = SkipSpaces(text, end);
        if (next < text.length() && text[next] == '\n')
            return {end, next + 1};
        if (end - start == kLongestMeasure)
            return {end, next};
        lastBreak = end;
        pos = next;
    }
    return {lastBreak, pos};
}

std::vector<BubbleTextLayout::PlacedLine> BubbleTextLayout::Place(const Lines& lines, int64_t boxLeft, int64_t boxTop,
                                                                  int64_t boxWidth, int64_t boxHeight,
                                                                  const Measure& measure) {
    std::vector<PlacedLine> placed;
    double y = double(boxTop) + (double(boxHeight) - double(lines.lines.size()) * lines.lineHeight) * 0.5;
    for (const wxString& line : lines.lines) {
        const Extent extent = measure(line);
        placed.push_back(
            {line, (double(boxWidth) - extent.width) * 0.5 + double(boxLeft), y, extent.width, extent.height});
        y += extent.height;
    }
    return placed;
}
