// The bubble dialog on a display of content scale 2 (GDK_SCALE, set before the toolkit starts)
// under a host that asks for the preview in backing pixels: the box is hit and dragged in the
// mouse's units.

#include "Zindle/Dialog/tests/DialogFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

using namespace Zindle;

[[maybe_unused]] const bool scaled = setenv("GDK_SCALE", "2", 1) == 0;

class HighResolutionTest : public ::testing::Test, public Zindle::Testing::DialogFixture {
protected:
    HighResolutionTest() : DialogFixture(true) {}
};

// At zoom 2 the bottom-right handle, found where it is drawn, dragged by 20 logical units: the
// box's edge follows the mouse exactly, and the width grows by the document pixels those 20
// units show (a document pixel is zoom × source scale backing pixels, over the content scale).
TEST_F(HighResolutionTest, HandleDragAtZoomTwoFollowsTheMouse) {
    Show();
    ASSERT_DOUBLE_EQ(Preview()->GetContentScaleFactor(), 2.0);
    ASSERT_DOUBLE_EQ(dialog->GetViewer().GetContentScale(), 2.0);
    dialog->GetViewer().SetZoom(2.0f);
    dialog->GetViewer().Invalidate();
    Show();
    wxTheApp->Yield(true);
    const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
    const wxPoint corner(int(box.x + box.width), int(box.y + box.height));
    Mouse(wxEVT_LEFT_DOWN, corner, true);
    Mouse(wxEVT_MOTION, corner + wxPoint(20, 0), true);
    Mouse(wxEVT_LEFT_UP, corner + wxPoint(20, 0), false);
    const BoxEditor::View view = Preview()->CurrentView();
    const BoxEditor::Box dragged = BoxEditor::BubbleRect(*set, view);
    EXPECT_NEAR(dragged.x + dragged.width - (box.x + box.width), 20.0, 1e-9);
    EXPECT_NEAR(Value(BubbleParameters::Width), 100.0 + 20.0 / view.unitsPerPixel, 1e-9);
    EXPECT_DOUBLE_EQ(view.unitsPerPixel, view.width / kWidth);  // the shown image is the document
    EXPECT_DOUBLE_EQ(Value(BubbleParameters::Height), 100.0);
}

}  // namespace
