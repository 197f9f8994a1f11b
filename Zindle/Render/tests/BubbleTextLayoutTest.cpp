#include "Zindle/Render/BubbleDrawing.h"
#include "Zindle/Render/BubbleTextLayout.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Lines = std::vector<wxString>;

// Measures with a graphics context in the bubble's default font ("Arial", 12 points).
class BubbleTextLayoutTest : public ::testing::Test {
protected:
    BubbleTextLayoutTest() : bitmap(wxImage(1, 1), 32), dc(bitmap) {
        BubbleParameters::Define(set);
        context.reset(wxGraphicsRenderer::GetDefaultRenderer()->CreateContext(dc));
        context->SetFont(BubbleDrawing::MakeBubbleFont(set, 1.0f), *wxBLACK);
        measure = [this](const wxString& text) {
            BubbleTextLayout::Extent extent;
            context->GetTextExtent(text, &extent.width, &extent.height);
            return extent;
        };
    }

    int64_t Width(const wxString& text) const { return int64_t(measure(text).width); }
    int64_t LineHeight() const { return int64_t(measure("Text").height); }

    Lines Break(const wxString& text, int64_t boxWidth, int64_t boxHeight) const {
        return BubbleTextLayout::BreakLines(text, boxWidth, 100, 100 + boxHeight, measure).lines;
    }

    OV::Host::Param::Parameters set;
    wxBitmap bitmap;
    wxMemoryDC dc;
    std::unique_ptr<wxGraphicsContext> context;
    BubbleTextLayout::Measure measure;
};

TEST_F(BubbleTextLayoutTest, TheFontResolvesToAStandInForArial) {
    EXPECT_GT(LineHeight(), 10);
    EXPECT_LT(Width("Text Text"), Width("Text Text Text"));
}

TEST_F(BubbleTextLayoutTest, BreaksGreedilyByWords) {
    const int64_t twoWords = Width("Text Text") + 2;
    ASSERT_LT(twoWords, Width("Text Text Text"));
    const struct {
        const char* what;
        wxString text;
        int64_t boxWidth;
        int64_t boxHeight;
        Lines expected;
    } cases[] = {
        {"three words fill two lines", "Text Text Text", twoWords, 200, {"Text Text", "Text"}},
        {"spaces after a word start no line", "Text Text    Text", twoWords, 200, {"Text Text", "Text"}},
        {"a line feed always breaks", "Text\nText", 1000, 200, {"Text", "Text"}},
        {"spaces before a line feed", "Text   \nText", 1000, 200, {"Text", "Text"}},
        {"a wide word is one line", "Incomprehensibilities", 20, 200, {"Incomprehensibilities"}},
        {"wide words one per line", "Incomprehensibilities Text", 20, 200, {"Incomprehensibilities", "Text"}},
        {"a third line does not fit",
         "Text Text Text Text Text",
         twoWords,
         2 * LineHeight() + 5,
         {"Text Text", "Text Text"}},
        {"a box lower than a line", "Text", 1000, LineHeight(), {}},
        {"no text", "", 1000, 200, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Break(c.text, c.boxWidth, c.boxHeight), c.expected) << c.what;
}

// A line is drawn at its own width centred in the box; the block is centred vertically.
TEST_F(BubbleTextLayoutTest, PlacesLinesCentred) {
    const auto lines = BubbleTextLayout::BreakLines("Incomprehensibilities\nText", 70, 20, 90, measure);
    const auto placed = BubbleTextLayout::Place(lines, 10, 20, 70, 70, measure);
    ASSERT_EQ(placed.size(), 2u);
    const double wide = double(Width("Incomprehensibilities"));
    EXPECT_DOUBLE_EQ(placed[0].x, (70.0 - wide) * 0.5 + 10.0);
    EXPECT_LT(placed[0].x, 10.0);  // overflows the box on both sides
    EXPECT_DOUBLE_EQ(placed[0].y, 20.0 + (70.0 - 2.0 * lines.lineHeight) * 0.5);
    EXPECT_DOUBLE_EQ(placed[1].y, placed[0].y + placed[0].height);
    EXPECT_DOUBLE_EQ(placed[1].x + placed[1].width * 0.5, 45.0);
}

// A box of no width takes no word, however tall it is and whatever the line height.
TEST(BubbleTextLayout, BoxWithoutWidthEndsWithoutVisibleText) {
    for (double lineHeight : {0.0, 1.0}) {
        const BubbleTextLayout::Measure measure = [&](const wxString& text) {
            return BubbleTextLayout::Extent{10.0 * double(text.length()), lineHeight};
        };
        for (int64_t width : {0, -5}) {
            const auto lines = BubbleTextLayout::BreakLines("Text Text", width, 0, 2000000000, measure);
            for (const wxString& line : lines.lines)
                EXPECT_TRUE(line.empty());
        }
    }
}

// With a line height of 0 the lines end when the text does.
TEST(BubbleTextLayout, LineHeightZeroEndsWithTheText) {
    const BubbleTextLayout::Measure flat = [](const wxString& text) {
        return BubbleTextLayout::Extent{10.0 * double(text.length()), 0.0};
    };
    const auto lines = BubbleTextLayout::BreakLines("ab cd\nef", 45, 0, 10, flat);
    EXPECT_EQ(lines.lines, (Lines{"ab", "cd", "ef"}));
}

// A huge text is measured only as far as it can be shown: a word longer than the longest
// measure is cut there, and the lines after it are broken as usual.
TEST(BubbleTextLayout, HugeTextIsMeasuredOnlyInPieces) {
    const size_t longest = BubbleTextLayout::kLongestMeasure;
    size_t longestMeasured = 0;
    const BubbleTextLayout::Measure measure = [&](const wxString& text) {
        longestMeasured = std::max(longestMeasured, text.length());
        return BubbleTextLayout::Extent{double(text.length()), 10.0};
    };
    const wxString text = wxString('w', longest + 5) + " ab cd " + wxString('x', 10000000);
    const auto lines = BubbleTextLayout::BreakLines(text, 4, 0, 45, measure);
    EXPECT_EQ(lines.lines, (Lines{wxString('w', longest), "wwwww", "ab", "cd"}));
    EXPECT_EQ(longestMeasured, longest);
}

// A long text's height is that of a head as tall as the box: many short lines that overfill
// the box leave no line drawn, as the whole text would.
TEST(BubbleTextLayout, LongTextTallerThanTheBoxGivesNoLines) {
    const BubbleTextLayout::Measure measure = [](const wxString& text) {
        return BubbleTextLayout::Extent{double(text.length()), 10.0 * double(text.Freq('\n') + 1)};
    };
    wxString text;
    for (int i = 0; i < 100000; ++i)
        text += "ab\n";
    EXPECT_TRUE(BubbleTextLayout::BreakLines(text, 100, 0, 45, measure).lines.empty());
    EXPECT_EQ(BubbleTextLayout::BreakLines(text, 100, 0, 2000000, measure).lines.size(), 100000u);
}

}  // namespace
