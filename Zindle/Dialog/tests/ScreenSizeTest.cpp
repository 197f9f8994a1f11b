// The dialog and its file chooser on the screen this test program runs on (its build gives the
// screen's size: an ordinary 1366 × 768 one and a 1920 × 1080 one), as the effect opens them.

#include "Zindle/Dialog/NativeWindow.h"
#include "Zindle/Dialog/ToolkitPrompts.h"
#include "Zindle/Dialog/WorkArea.h"
#include "Zindle/Dialog/tests/DialogFixture.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>

namespace {

using namespace Zindle;
using Zindle::Testing::DialogFixture;

// Notes the modal window being shown: the native chooser is in no list of the toolkit's windows.
class ModalSpy : public wxModalDialogHook {
public:
    wxDialog* shown = nullptr;

protected:
    int Enter(wxDialog* dialog) override {
        shown = dialog;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { shown = nullptr; }
};

class ScreenSizeTest : public ::testing::Test, public DialogFixture {
protected:
    wxRect Area() const { return WorkArea::Of(dialog).Area(); }
};

// At least 90 % of the work area each way and within it, with every control inside the window
// and apart from the others.
TEST_F(ScreenSizeTest, DialogOpensAtTheWorkAreaWithEveryControlInside) {
    WorkArea::Of(dialog).Open(*dialog);
    dialog->Show();
    dialog->TransferDataToWindow();
    dialog->Layout();
    Settle();
    const wxRect area = Area();
    const wxSize size = dialog->GetSize();
    EXPECT_GE(size.x, area.width * 9 / 10);
    EXPECT_GE(size.y, area.height * 9 / 10);
    EXPECT_LE(size.x, area.width);
    EXPECT_LE(size.y, area.height);
    ExpectControlsApartInside();
    SaveScreenshot(wxString::Format("bubble-dialog-%dx%d", area.width, area.height));
}

// The chooser that Save Preset opens: within 90 % of the work area, in its middle, so that its
// name field and its buttons show. It is measured once it has settled after showing, then
// cancelled.
TEST_F(ScreenSizeTest, SavePresetChooserFitsTheWorkArea) {
    const wxRect area = Area();
    const wxSize limit = WorkArea(area).Limit(area.GetSize());
    ModalSpy spy;
    spy.Register();
    wxRect shown;
    wxTimer poll;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (spy.shown == nullptr)
            return;
        shown = NativeWindow(*spy.shown).Rect();
        const bool settled = shown.width <= limit.x && shown.height <= limit.y;
        if (settled || std::chrono::steady_clock::now() > deadline)
            spy.shown->EndModal(wxID_CANCEL);
    });
    poll.Start(50);
    EXPECT_FALSE(ToolkitPrompts().SaveFile(dialog, "Save File As ", wxEmptyString, "Text files (*.txt)|*.txt"));
    poll.Stop();
    spy.Unregister();
    EXPECT_GT(shown.width, 0);
    EXPECT_LE(shown.width, limit.x);
    EXPECT_LE(shown.height, limit.y);
    EXPECT_TRUE(area.Contains(shown)) << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
}

}  // namespace
