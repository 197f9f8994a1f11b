// The viewer panel with the display's own input (Caps Lock, keys, the pointer) through the
// toolkit's input simulator (XTest): Caps Lock, the drag pan, the wheel's zoom, the accelerators at work (a window
// builds its accelerator table from them, as the dialog does) and the context menu.

#include "FakeViewer.h"

#include "OVHostParam_wxUI/Testing/PanelFrame.h"
#include "OVHostParam_wxUI/Testing/ScreenPixels.h"

#include "OVParam/Parameters.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/cursor.h>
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
        frame = new PanelFrame(wxSize(360, 120));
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
    const wxImage shot = frame->Screenshot("caps-lock");
    const wxSize size = frame->panel->GetClientSize();
    const wxSize text = frame->panel->GetTextExtent("Refresh Disabled (release Caps Lock to refresh)");
    const wxRect textBox((size.x - text.x) / 2, (size.y - text.y) / 2, text.x, text.y);
    EXPECT_GT(CountPixels(shot, textBox, true, Reddish), 10);
    EXPECT_EQ(CountPixels(shot, textBox, false, NotBlack), 0) << "black around the message, no image";

    ToggleCapsLock(input);  // released: the next idle time repaints without being asked
    EXPECT_EQ(viewer.drawCalls, 2);
    EXPECT_FALSE(frame->panel->capsShown);
}

// A render that failed meanwhile: once Caps Lock is released, the failure is shown, and idle
// time stops repainting.
TEST_F(ViewerPanelInputTest, ReleasingCapsLockOverAFailedRenderRepaintsOnce) {
    ASSERT_FALSE(wxGetKeyState(WXK_CAPITAL));
    CapsLockReleased released{input};
    ToggleCapsLock(input);
    viewer.Invalidate();
    PumpEvents();
    ASSERT_TRUE(frame->panel->capsShown);
    viewer.renderFailed = true;

    ToggleCapsLock(input);
    EXPECT_FALSE(frame->panel->capsShown);
    const int paints = frame->panel->paints;
    PumpEvents();
    EXPECT_EQ(frame->panel->paints, paints) << "no repaint at every idle time";
    EXPECT_EQ(viewer.drawCalls, 1);
}

// The display's cursor that window shows.
const void* CursorShown(const wxWindow& window) { return window.GetCursor().GetCursor(); }

// The image follows the pointer from where it was grabbed, also beyond the window, because the
// panel holds the mouse capture; the release outside ends the pan.
TEST_F(ViewerPanelInputTest, ADragPansAndEndsOutsideTheWindow) {
    const void* openHand = CursorShown(*frame->panel);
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
    EXPECT_NE(CursorShown(*frame->panel), openHand) << "the closed hand while panning";
    moveTo(50, 40);
    moveTo(400, 300);  // far outside the 360 x 120 window
    input.MouseUp();
    PumpEvents();
    EXPECT_FALSE(frame->panel->HasCapture());
    EXPECT_EQ(CursorShown(*frame->panel), openHand) << "the open hand again";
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

// A wheel event at a point of the panel, as the toolkit delivers a turn of the wheel there.
void TurnWheel(ViewerPanel& panel, wxPoint at, int rotation, wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(&panel);
    wheel.SetPosition(at);
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_wheelAxis = axis;
    panel.HandleWindowEvent(wheel);
    PumpEvents();
}

// The wheel zooms one step in (away from the user) or out about the point under the pointer:
// the image starts 2 pixels from the panel's corner, so at (62, 52) with the offset (10, 20) the
// pointer is over the document point (50, 30), and stays over it. A sideways turn zooms not.
TEST_F(ViewerPanelInputTest, TheWheelZoomsAboutThePointUnderThePointer) {
    viewer.offsetX = 10;
    viewer.offsetY = 20;
    const wxPoint at(62, 52);
    const auto documentPoint = [this, at] {
        return std::make_pair(float(at.x - 2 - viewer.offsetX) / viewer.zoom,
                              float(at.y - 2 - viewer.offsetY) / viewer.zoom);
    };
    TurnWheel(*frame->panel, at, 120);
    EXPECT_EQ(viewer.zoom, 2.0f);
    EXPECT_EQ(documentPoint(), std::make_pair(50.0f, 30.0f));
    TurnWheel(*frame->panel, at, 120);
    EXPECT_EQ(viewer.zoom, 3.0f);
    EXPECT_EQ(documentPoint(), std::make_pair(50.0f, 30.0f));
    TurnWheel(*frame->panel, at, 120, wxMOUSE_WHEEL_HORIZONTAL);
    EXPECT_EQ(viewer.zoom, 3.0f);
    TurnWheel(*frame->panel, at, -120);
    TurnWheel(*frame->panel, at, -120);
    EXPECT_EQ(viewer.zoom, 1.0f);
    EXPECT_EQ(std::make_pair(viewer.offsetX, viewer.offsetY), std::make_pair(10, 20));
    TurnWheel(*frame->panel, at, -120);
    EXPECT_EQ(viewer.zoom, 0.5f);
    EXPECT_EQ(documentPoint(), std::make_pair(50.0f, 30.0f));  // the shown image's pixels at 50 %
}

TEST_F(ViewerPanelInputTest, TheAcceleratorsGiveTheViewerCommands) {
    wxAcceleratorEntry entries[64];
    const int count = frame->panel->GetAccelerators(entries);
    ASSERT_EQ(count, ViewerPanel::kAcceleratorCount);
    frame->SetAcceleratorTable(wxAcceleratorTable(count, entries));
    std::vector<int> commands;
    frame->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); });

    // Keys go to the window under the pointer (there is no window manager to give focus).
    input.MouseMove(frame->panel->GetScreenPosition() + wxPoint(100, 60));
    frame->panel->SetFocus();
    PumpEvents();
    struct Key {
        int code;
        int modifiers;
        int command;
    };
    const Key keys[] = {
        {'i', wxMOD_CONTROL, wxID_ZOOM_IN},
        {'o', wxMOD_CONTROL, wxID_ZOOM_OUT},
        {'=', wxMOD_CONTROL, wxID_ZOOM_IN},
        {'-', wxMOD_CONTROL, wxID_ZOOM_OUT},
        {WXK_NUMPAD_ADD, wxMOD_CONTROL, wxID_ZOOM_IN},
        {WXK_NUMPAD_SUBTRACT, wxMOD_CONTROL, wxID_ZOOM_OUT},
        {'r', wxMOD_CONTROL, wxID_ZOOM_FIT},
        {'0', wxMOD_CONTROL, wxID_ZOOM_FIT},
        {'g', wxMOD_CONTROL, ViewerPanel::kShowOriginalCommand},
        {'z', wxMOD_CONTROL | wxMOD_SHIFT, wxID_REDO},
        {'z', wxMOD_CONTROL, wxID_UNDO},
        {'f', wxMOD_CONTROL, ViewerPanel::kFullScreenCommand},
    };
    std::vector<int> expected;
    for (const Key& key : keys) {
        input.Char(key.code, key.modifiers);
        PumpEvents();
        expected.push_back(key.command);
    }
    EXPECT_EQ(commands, expected);
}

// A right click opens the context menu; the command chosen in it from the keyboard reaches the
// window as a menu command.
TEST_F(ViewerPanelInputTest, TheContextMenuSendsTheChosenCommandUp) {
    std::vector<int> commands;
    frame->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); });

    input.MouseMove(frame->panel->GetScreenPosition() + wxPoint(40, 40));
    PumpEvents();
    // Once the menu is open: down to the third item, "Reset Viewer", and choose it.
    int opened = 0;
    frame->panel->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent&) {
        ++opened;
        frame->CallAfter([this] {
            for (int i = 0; i < 3; ++i)
                input.Char(WXK_DOWN);
            input.Char(WXK_RETURN);
        });
    });
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    PumpEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(commands, std::vector<int>{wxID_ZOOM_FIT});
}

}  // namespace
