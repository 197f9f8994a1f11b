#include "Zindle/Geometry/BoxEditor.h"

#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

namespace {

using namespace Zindle;

using Grip = BoxEditor::Grip;
using OV::Host::Param::Parameters;

// A 400 × 200 image shown at (10, 20) at zoom 1; the body is 100 × 50 at (40, 40) with an edge
// of 2, so its box runs from (48, 58) to (152, 112) in the panel.
class BoxEditorTest : public ::testing::Test {
protected:
    BoxEditorTest() {
        BubbleParameters::Define(set);
        Set(BubbleParameters::XPosition, 10.0);
        Set(BubbleParameters::YPosition, 20.0);
        Set(BubbleParameters::Width, 100.0);
        Set(BubbleParameters::Height, 50.0);
        Set(BubbleParameters::EdgeThickness, 2.0);
    }

    void Set(BubbleParameters::Index index, double value) { set.entries[index].value.SetFloat(value); }
    double Get(BubbleParameters::Index index) const { return set.entries[index].value.AsFloat(); }

    // Presses at from and drags to to.
    void Drag(const BoxEditor::View& at, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        editor.Press(set, at, fromX, fromY);
        editor.DragTo(set, at, toX, toY);
    }

    Parameters set;
    BoxEditor editor;
    BoxEditor::View view{10.0, 20.0, 400.0, 200.0, 1.0};
};

TEST_F(BoxEditorTest, BoxEnclosesBodyAndEdge) {
    const BoxEditor::Box box = BoxEditor::BubbleRect(set, view);
    EXPECT_DOUBLE_EQ(box.x, 48.0);
    EXPECT_DOUBLE_EQ(box.y, 58.0);
    EXPECT_DOUBLE_EQ(box.width, 104.0);
    EXPECT_DOUBLE_EQ(box.height, 54.0);
}

// Handles come first, so a corner press resizes even where the box also holds the point; the
// handles reach 5 units outside the box; each square's right and bottom edges are outside it.
TEST_F(BoxEditorTest, HitTestTriesHandlesThenBox) {
    const BoxEditor::Box box = BoxEditor::BubbleRect(set, view);
    const struct {
        int32_t x, y;
        Grip grip;
    } cases[] = {
        {48, 58, Grip::TopLeft}, {43, 53, Grip::TopLeft},   {52, 62, Grip::TopLeft},     {53, 62, Grip::Body},
        {42, 58, Grip::None},    {152, 58, Grip::TopRight}, {48, 112, Grip::BottomLeft}, {156, 116, Grip::BottomRight},
        {157, 116, Grip::None},  {100, 80, Grip::Body},     {151, 80, Grip::Body},       {152, 80, Grip::None},
        {0, 0, Grip::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxEditor::HitTest(box, c.x, c.y), c.grip) << c.x << ", " << c.y;
}

TEST_F(BoxEditorTest, BodyDragMovesWithoutResizing) {
    Drag(view, 100, 80, 140, 60);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::XPosition), 20.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::YPosition), 10.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::Width), 100.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::Height), 50.0);
}

// The top-left handle dragged right and down past the bottom-right corner: the box flips and
// its position and size stay positive.
TEST_F(BoxEditorTest, CornerDraggedPastOppositeFlipsBox) {
    Drag(view, 48, 58, 48 + 150, 58 + 80);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::XPosition), 140.0 / 4.0);  // old right edge, 140 of 400
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::YPosition), 45.0);         // old bottom edge, 90 of 200
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::Width), 50.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::Height), 30.0);
}

TEST_F(BoxEditorTest, PressOutsideAimsTipAndDragKeepsAiming) {
    editor.Press(set, view, 210, 120);
    EXPECT_FALSE(editor.HoldsBox());
    BoxEditor::AimTipAt(set, view, 210, 120);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::XIndicator), 50.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::YIndicator), 50.0);
    editor.DragTo(set, view, 410, 220);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::XIndicator), 100.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::YIndicator), 100.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::Width), 100.0);
}

// The bottom-right handle dragged 20 logical units to the right. On an ordinary display at zoom
// 2 a document pixel is 2 units; at content scale 2 the host delivers the source at scale 2 and
// the viewer enlarges it by the zoom, so a document pixel is 2 × 2 backing pixels, again 2
// units. Both grow the width by 10, and the press finds the handle where it is drawn.
TEST_F(BoxEditorTest, DragAtZoomTwoGrowsWidthByHalfTheUnitsOnEveryDisplay) {
    const struct {
        const char* display;
        double contentScale, backingPerPixel;
    } displays[] = {{"ordinary", 1.0, 2.0}, {"high resolution", 2.0, 4.0}};
    for (const auto& d : displays) {
        Set(BubbleParameters::Width, 100.0);
        const double scale = d.contentScale;
        const BoxEditor::View at = BoxEditor::ViewOf(10, 20, 800.0 * scale, 400.0 * scale, d.backingPerPixel, scale);
        const BoxEditor::Box box = BoxEditor::BubbleRect(set, at);
        const int32_t right = int32_t(box.x + box.width), bottom = int32_t(box.y + box.height);
        EXPECT_EQ(right, 10 + 80 + 200 + 4) << d.display;  // 10 % of 800, 100 pixels of 2, edge 2
        Drag(at, right, bottom, right + 20, bottom);
        EXPECT_EQ(editor.PressGrip(), Grip::BottomRight) << d.display;
        EXPECT_DOUBLE_EQ(Get(BubbleParameters::Width), 110.0) << d.display;
        EXPECT_DOUBLE_EQ(Get(BubbleParameters::XPosition), 10.0) << d.display;
    }
}

// A pan between press and drag moves the image: the drag is measured against the image, so
// the bubble stays under the mouse.
TEST_F(BoxEditorTest, DragFollowsTheImageWhenTheViewMoved) {
    editor.Press(set, view, 100, 80);
    BoxEditor::View panned = view;
    panned.originX += 30.0;
    editor.DragTo(set, panned, 130, 80);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::XPosition), 10.0);
}

// A gesture is one undo step holding what it changed; a press that changes nothing adds none.
TEST_F(BoxEditorTest, GestureIsOneUndoStep) {
    editor.Press(set, view, 100, 80);
    editor.Finish(set);
    EXPECT_TRUE(set.undoGroups.empty());

    set.redoGroups.emplace_back();
    Drag(view, 156, 116, 176, 126);
    editor.DragTo(set, view, 196, 136);
    editor.Finish(set);
    ASSERT_EQ(set.undoGroups.size(), 1u);
    EXPECT_EQ(set.undoGroups[0].size(), 2u);  // width and height
    EXPECT_TRUE(set.redoGroups.empty());
    EXPECT_TRUE(set.Undo());
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::Width), 100.0);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::Height), 50.0);
}

// Written values are not clamped: a body dragged beyond the image keeps its place there.
TEST_F(BoxEditorTest, ValuesBeyondRangeAreKept) {
    Drag(view, 100, 80, 100 + 400, 80);
    EXPECT_DOUBLE_EQ(Get(BubbleParameters::XPosition), 110.0);
}

}  // namespace
