// The viewer panel with the display's own input: Caps Lock and the pointer, through the
// toolkit's input simulator (XTest).

#include "FakeViewer.h"
#include "PanelWindow.h"

#include "OVParam/Parameters.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

class ViewerPanelInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new PanelFrame(wxSize(160, 120));
        frame->panel->SetViewer(&viewer);
        viewer.panel = frame->panel;
        frame->Repaint();
    }

    void TearDown() override {
        frame->Destroy();
        PumpEvents();
    }

    Parameters params;
    FakeViewer viewer{&params};
    PanelFrame* frame = nullptr;
    wxUIActionSimulator input;
};

// Presses Caps Lock once: the display's lock state toggles.
void ToggleCapsLock(wxUIActionSimulator& input) {
    input.Char(WXK_CAPITAL);
    PumpEvents();
}

// Leaves Caps Lock released, whatever the test did.
struct CapsLockReleased {
    wxUIActionSimulator& input;
    ~CapsLockReleased() {
        if (wxGetKeyState(WXK_CAPITAL))
            ToggleCapsLock(input);
    }
};

TEST_F(ViewerPanelInputTest, CapsLockFreezesThePreviewUntilItIsReleased) {
    ASSERT_FALSE(wxGetKeyState(WXK_CAPITAL));
    CapsLockReleased released{input};
    ASSERT_EQ(viewer.drawCalls, 1);

    ToggleCapsLock(input);
    ASSERT_TRUE(wxGetKeyState(WXK_CAPITAL)) << "the display has no Caps Lock";
    const int paintsBefore = frame->panel->paints;
    viewer.ParametersChanged();
    viewer.Invalidate();  // as the dialog does after a parameter change
    PumpEvents();
    EXPECT_GT(frame->panel->paints, paintsBefore);
    EXPECT_EQ(viewer.drawCalls, 1) << "the preview is not drawn while Caps Lock is down";
    EXPECT_TRUE(frame->panel->capsShown);

    ToggleCapsLock(input);  // released: the next idle time repaints without being asked
    EXPECT_EQ(viewer.drawCalls, 2);
    EXPECT_FALSE(frame->panel->capsShown);
}

// The image follows the pointer from where it was grabbed, also beyond the window, because the
// panel holds the mouse capture; the release outside ends the pan.
TEST_F(ViewerPanelInputTest, ADragPansAndEndsOutsideTheWindow) {
    viewer.SetOffset(5, 7);
    viewer.offsetCalls.clear();
    const wxPoint origin = frame->panel->GetScreenPosition();
    const auto moveTo = [&](int x, int y) {
        input.MouseMove(origin + wxPoint(x, y));
        PumpEvents();
    };
    moveTo(30, 30);
    input.MouseDown();
    PumpEvents();
    EXPECT_TRUE(frame->panel->HasCapture());
    moveTo(50, 40);
    moveTo(400, 300);  // far outside the 160 x 120 window
    input.MouseUp();
    PumpEvents();
    EXPECT_FALSE(frame->panel->HasCapture());
    moveTo(60, 60);  // no button: no pan

    // Grabbed at (30, 30) with the offset (5, 7): the anchor is (25, 23). The display may
    // report a position more than once.
    std::vector<std::pair<int32_t, int32_t>> pans = viewer.offsetCalls;
    pans.erase(std::unique(pans.begin(), pans.end()), pans.end());
    const std::vector<std::pair<int32_t, int32_t>> expected = {{25, 17}, {375, 277}};
    EXPECT_EQ(pans, expected);
    EXPECT_EQ(viewer.offsetX, 375);
    EXPECT_EQ(viewer.offsetY, 277);
}

}  // namespace
