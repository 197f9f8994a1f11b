// The viewer panel in real windows (under a private X display): what it paints around the
// viewer's preview, read back from the screen, its context menu, and Escape.

#include "FakeViewer.h"

#include "OVHostParam_wxUI/Testing/PanelFrame.h"
#include "OVHostParam_wxUI/Testing/ScreenPixels.h"

#include "OVParam/Parameters.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <memory>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

// The panel and the viewer are given each other's address, so the frame has to be gone before the
// fixture's members are, which TearDown sees to.
class ViewerPanelTest : public ::testing::Test {
protected:
    // Shows a panel of size, connected to the viewer as the dialog connects them.
    PanelFrame& Show(wxSize size) {
        // The earlier pointer is overwritten, not destroyed, so a test that calls Show again must
        // destroy its first frame itself.
        frame = new PanelFrame(size);
        frame->panel->SetViewer(&viewer);
        viewer.panel = frame->panel;
        frame->Repaint();
        return *frame;
    }

    void TearDown() override {
        // Destroy only schedules a top-level window for deletion. Pumping events here lets that
        // happen while viewer and params still exist.
        if (frame != nullptr)
            frame->Destroy();
        PumpEvents();
    }

    Parameters params;
    FakeViewer viewer{&params};
    PanelFrame* frame = nullptr;
};

// One side under 16 pixels is enough, hence 15 x 40 and 40 x 15. The check that paints is above
// zero shows that the panel did paint, so the black picture is its own work and not a missed
// paint.
TEST_F(ViewerPanelTest, BelowSixteenPixelsThePanelIsBlackAndTheViewerIsNotAsked) {
    for (const wxSize size : {wxSize(15, 40), wxSize(40, 15), wxSize(10, 10)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        PanelFrame& shown = Show(size);
        const wxImage shot = shown.Screenshot("tiny");
        EXPECT_GT(shown.panel->paints, 0);
        EXPECT_EQ(viewer.drawCalls, 0);
        EXPECT_EQ(CountPixels(shot, wxRect(size), true, NotBlack), 0);
        frame->Destroy();
        frame = nullptr;
        PumpEvents();
    }
}

// The frame runs two pixels outside the area the viewer reports as drawn, in the colour of the
// status; "Original" in yellow 8 pixels from the top and right edges only with status 1.
TEST_F(ViewerPanelTest, TheFrameAroundTheDrawnImageShowsTheStatus) {
    struct Case {
        int32_t status;
        wxColour frame;
        const char* name;
    };
    const Case cases[] = {{0, wxGREY_PEN->GetColour(), "status-rendered"},
                          {1, wxColour(255, 255, 0), "status-original"},
                          {3, wxRED_PEN->GetColour(), "status-failed"}};
    const wxSize size(200, 140);
    const wxRect drawn(30, 20, 100, 80);
    // Inflating (30, 20, 100, 80) by 2 gives (28, 18, 104, 84): the frame is the one-pixel ring at
    // x 28 and 131 and y 18 and 101, which leaves a one-pixel gap before the image.
    const wxRect frameRect = wxRect(drawn).Inflate(2);
    Show(size);
    const wxSize label = frame->panel->GetTextExtent("Original");
    // The box ends 8 pixels before the right edge. It stays clear of the frame, whose last column
    // is 131, while the text is at most 60 pixels wide.
    const wxRect labelBox(size.x - 8 - label.x, 8, label.x, label.y);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer.status = c.status;
        viewer.drawn = drawn;
        frame->Repaint();
        const wxImage shot = frame->Screenshot(c.name);
        for (int x = frameRect.GetLeft(); x <= frameRect.GetRight(); ++x) {
            EXPECT_TRUE(IsColour(shot, x, frameRect.GetTop(), c.frame)) << "top, x " << x;
            EXPECT_TRUE(IsColour(shot, x, frameRect.GetBottom(), c.frame)) << "bottom, x " << x;
        }
        for (int y = frameRect.GetTop(); y <= frameRect.GetBottom(); ++y) {
            EXPECT_TRUE(IsColour(shot, frameRect.GetLeft(), y, c.frame)) << "left, y " << y;
            EXPECT_TRUE(IsColour(shot, frameRect.GetRight(), y, c.frame)) << "right, y " << y;
        }
        EXPECT_TRUE(IsColour(shot, drawn.x - 1, drawn.y + 40, *wxBLACK)) << "the gap inside the frame";
        EXPECT_TRUE(IsColour(shot, drawn.x + 10, drawn.y + 60, viewer.imageColour)) << "the image";
        EXPECT_TRUE(IsColour(shot, 5, size.y - 5, *wxBLACK)) << "the background";
        const int labelPixels = CountPixels(shot, labelBox, true, Yellowish);
        if (c.status == 1)
            EXPECT_GT(labelPixels, 10);
        else
            EXPECT_EQ(labelPixels, 0);
        // Shrinking by one leaves the ring itself out of inside, so elsewhere counts the frame but
        // neither the gap nor the image.
        const wxRect inside = wxRect(frameRect).Deflate(1);
        const auto elsewhere = [&](int x, int y) { return !inside.Contains(x, y) && !labelBox.Contains(x, y); };
        // Two full rows of 104 and two columns of 82, with the corners counted once: 372 pixels.
        const int framePixels = 2 * frameRect.width + 2 * (frameRect.height - 2);
        EXPECT_EQ(CountPixels(shot, elsewhere, Yellowish), c.status == 1 ? framePixels : 0)
            << "yellow only in the frame and the label";
    }
}

TEST_F(ViewerPanelTest, AFailedRenderShowsTheMessageWithoutAskingTheViewer) {
    viewer.renderFailed = true;
    const wxSize size(220, 120);
    Show(size);
    const wxImage shot = frame->Screenshot("render-failed");
    EXPECT_EQ(viewer.drawCalls, 0);
    const wxSize text = frame->panel->GetTextExtent("Render Failed");
    // The message is expected in the centre; since everything outside this box must be black, text
    // drawn off centre fails the test.
    const wxRect textBox((size.x - text.x) / 2, (size.y - text.y) / 2, text.x, text.y);
    EXPECT_GT(CountPixels(shot, textBox, true, Reddish), 10);
    EXPECT_EQ(CountPixels(shot, textBox, false, NotBlack), 0) << "black around the message, no frame";

    viewer.ParametersChanged();  // clears the failure, as a parameter change does
    frame->Repaint();
    EXPECT_EQ(viewer.drawCalls, 1);
}

TEST_F(ViewerPanelTest, NoPaintWhileTheViewerIsInsideAPreview) {
    viewer.inDisplay = true;  // a message box of the preview runs its own event loop
    Show(wxSize(100, 80));
    EXPECT_EQ(frame->panel->paints, 0);
    viewer.inDisplay = false;
    frame->Repaint();
    // Exactly one: the paint held back earlier is neither counted nor made up for.
    EXPECT_EQ(frame->panel->paints, 1);
    EXPECT_EQ(viewer.drawCalls, 1);
}

// Makes the parameter set's history hold one step to undo, or (undone) one to redo.
void MakeHistory(Parameters& params, bool undo, bool redo) {
    params.entries.emplace_back(ParamType::Float, "Size", 0, 0, 0);
    // One round per step wanted. With both flags two changes are made, to 1.0 and 2.0, and the
    // single Undo below turns the second into the redo step, leaving one of each. With redo alone
    // the only change is undone and nothing is left to undo.
    for (int step = 0; step < int(undo) + int(redo); ++step) {
        params.RecordChange(0);
        params.SetFloat(step + 1.0, 0);
    }
    if (redo)
        params.Undo();
}

struct FullScreenOf : FullScreenState {
    explicit FullScreenOf(const wxTopLevelWindow& saved) : window(saved) {}
    const wxTopLevelWindow& SavedWindow() const override { return window; }
    // A reference, not a copy, so the window must outlive this object.
    const wxTopLevelWindow& window;
};

TEST_F(ViewerPanelTest, TheContextMenuOffersTheViewerCommandsAsTheViewerStands) {
    struct Case {
        bool undo, redo, original, savedLayout, fullScreen;
        const char* fullScreenLabel;
    };
    // The second and third rows set only one of savedLayout and fullScreen and still expect the
    // View label; Exit needs both, as in the last row.
    const Case cases[] = {
        {false, false, false, false, false, "View Fullscreen\tCtrl+F"},
        {true, false, true, true, false, "View Fullscreen\tCtrl+F"},
        {false, true, false, false, true, "View Fullscreen\tCtrl+F"},
        {true, true, true, true, true, "Exit Fullscreen\tCtrl+F"},
    };
    const int ids[] = {wxID_ZOOM_IN, wxID_ZOOM_OUT, wxID_ZOOM_FIT, 6001, wxID_UNDO, wxID_REDO, 6005};
    const wxItemKind kinds[] = {wxITEM_NORMAL, wxITEM_NORMAL, wxITEM_NORMAL, wxITEM_CHECK,
                                wxITEM_CHECK,  wxITEM_CHECK,  wxITEM_NORMAL};
    Show(wxSize(100, 80));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "undo " << c.undo << ", redo " << c.redo << ", original " << c.original
                                        << ", layout " << c.savedLayout << ", full screen " << c.fullScreen);
        Parameters history;
        MakeHistory(history, c.undo, c.redo);
        viewer.paramSet.params = &history;
        viewer.showOriginal = c.original;
        frame->fullScreen = c.fullScreen;
        frame->panel->SetFullScreenState(c.savedLayout ? std::make_unique<FullScreenOf>(*frame) : nullptr);
        wxMenu menu;
        frame->panel->AddMenuItems(menu);
        ASSERT_EQ(menu.GetMenuItemCount(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            const wxMenuItem& item = *menu.FindItemByPosition(i);
            EXPECT_EQ(item.GetId(), ids[i]) << "item " << i;
            EXPECT_EQ(item.GetKind(), kinds[i]) << "item " << i;
        }
        EXPECT_EQ(menu.IsChecked(6001), c.original);
        EXPECT_EQ(menu.IsEnabled(wxID_UNDO), c.undo);
        EXPECT_EQ(menu.IsEnabled(wxID_REDO), c.redo);
        EXPECT_TRUE(menu.IsEnabled(wxID_ZOOM_IN));
        EXPECT_EQ(menu.FindItemByPosition(4)->GetItemLabel(), "Undo\tCtrl+Z");
        EXPECT_EQ(menu.FindItemByPosition(5)->GetItemLabel(), "Redo\tShift-Ctrl-Z");
        EXPECT_EQ(menu.FindItemByPosition(6)->GetItemLabel(), c.fullScreenLabel);
        frame->panel->SetFullScreenState(nullptr);
    }
    // The history of the last round died with the loop body, so the viewer is pointed back at the
    // fixture's own set before TearDown pumps events.
    viewer.paramSet.params = &params;
}

// Escape leaves full screen through the dialog's full-screen command; otherwise it is passed on.
TEST_F(ViewerPanelTest, EscapeLeavesFullScreenAndIsOtherwisePassedOn) {
    struct Case {
        int key;
        bool fullScreen;
        bool leaves;
    };
    // Escape and full screen must come together: the second row lacks full screen, the third has
    // another key.
    const Case cases[] = {{WXK_ESCAPE, true, true}, {WXK_ESCAPE, false, false}, {'A', true, false}};
    Show(wxSize(100, 80));
    int commands = 0;
    frame->Bind(
        wxEVT_MENU, [&commands](wxCommandEvent&) { ++commands; }, 6005);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << ", full screen " << c.fullScreen);
        commands = 0;
        frame->fullScreen = c.fullScreen;
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.SetEventObject(frame->panel);
        // ProcessEvent returns false when no handler took the event or the handler skipped it,
        // which is how a key that is passed on shows here.
        const bool handled = frame->panel->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(handled, c.leaves);
        EXPECT_EQ(commands, c.leaves ? 1 : 0);
    }
}

}  // namespace
