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
    result.lineHeight = measure(text).height;
    if (boxWidth <= 0)
        return result;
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

// Takes words while the line is narrower than the box. A break at the line's start counts as
// none, so the first word is always taken, however wide; a line feed after a word ends the line.
BubbleTextLayout::Break BubbleTextLayout::NextLine(const wxString& text, size_t start, int64_t boxWidth,
                                                   const Measure& measure, double& lineHeight) {
    double width = 0.0;
    size_t lastBreak = start;
    size_t pos = start;
    while (double(boxWidth) > width && pos < text.length()) {
        const size_t end = WordEnd(text, pos);
        const Extent prefix = measure(text.substr(start, end - start));
        width = prefix.width;
        lineHeight = prefix.height;
        if (lastBreak != start && width >= double(boxWidth))
            return {lastBreak, pos};
        const size_t next = SkipSpaces(text, end);
        if (next < text.length() && text[next] == '\n')
            return {end, next + 1};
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
