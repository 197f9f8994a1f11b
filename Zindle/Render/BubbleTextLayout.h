#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

// The bubble's text broken into lines for a box, greedily by words, and the lines placed
// centred in the box. Measuring is left to the caller, so the drawing measures with its
// graphics context and tests can measure however they need.
class BubbleTextLayout {
public:
    struct Extent {
        double width = 0.0;
        double height = 0.0;
    };
    using Measure = std::function<Extent(const wxString&)>;

    struct Lines {
        std::vector<wxString> lines;
        double lineHeight = 0.0;  // as left by the last measurement
    };

    // A line with its top-left corner and measured size.
    struct PlacedLine {
        wxString text;
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    // The lines of text that fit entirely above boxBottom, from boxTop down. A box of width 0
    // or less gives no lines: every line would be empty, and with a line height of 0 the
    // lines would never fill the box. Only what can be shown is measured: a text longer than
    // kLongestMeasure characters has its height taken from its head, and no line grows longer
    // than kLongestMeasure characters (a longer word is cut there).
    static Lines BreakLines(const wxString& text, int64_t boxWidth, int64_t boxTop, int64_t boxBottom,
                            const Measure& measure);

    // Each line centred horizontally in the box, the block of lines centred vertically.
    static std::vector<PlacedLine> Place(const Lines& lines, int64_t boxLeft, int64_t boxTop, int64_t boxWidth,
                                         int64_t boxHeight, const Measure& measure);

    static constexpr size_t kLongestMeasure = 65536;

private:
    struct Break {
        size_t lineEnd;    // the line is text[start, lineEnd)
        size_t restStart;  // the remaining text starts here
    };

    static double TextHeight(const wxString& text, double boxHeight, const Measure& measure);
    static Break NextLine(const wxString& text, size_t start, int64_t boxWidth, const Measure& measure,
                          double& lineHeight);
};
