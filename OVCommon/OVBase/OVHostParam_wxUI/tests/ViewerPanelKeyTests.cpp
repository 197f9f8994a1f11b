// The panel's accelerators at work: a window builds its accelerator table from them, as the
// dialog does, and keys pressed on the display (through the toolkit's input simulator) become
// the viewer's commands.

#include "FakeViewer.h"

#include "OVHostParam_wxUI/Testing/PanelFrame.h"
#include "OVParam/Parameters.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

TEST(ViewerPanelKeys, TheAcceleratorsGiveTheViewerCommands) {
    Parameters params;
    FakeViewer viewer(&params);
    auto* frame = new PanelFrame(wxSize(200, 150));
    frame->panel->SetViewer(&viewer);
    viewer.panel = frame->panel;

    wxAcceleratorEntry entries[64];
    const int count = frame->panel->GetAccelerators(entries);
    ASSERT_EQ(count, ViewerPanel::kAcceleratorCount);
    frame->SetAcceleratorTable(wxAcceleratorTable(count, entries));
    std::vector<int> commands;
    frame->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); });

    // Keys go to the window under the pointer (there is no window manager to give focus).
    wxUIActionSimulator input;
    input.MouseMove(frame->panel->GetScreenPosition() + wxPoint(100, 75));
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
    frame->Destroy();
    PumpEvents();
}

}  // namespace
