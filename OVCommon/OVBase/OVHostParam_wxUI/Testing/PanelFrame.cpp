/*
 * Puts one counting panel in a borderless window and reads back the pixels the display shows, for
 * tests that check painting. The running test's ordinal picks the window's slot. The constructor
 * and Repaint both pump events after asking for a paint, so that a Screenshot taken next finds the
 * new pixels.
 */
#include "OVHostParam_wxUI/Testing/PanelFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/imagpng.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdlib>

namespace OV::Host::Param::Testing {

namespace {

// Twelve places of 420 x 256 on the private display's 1280 x 1024 screen.
constexpr int kSlotWidth = 420;
constexpr int kSlotHeight = 256;
constexpr int kSlotsPerRow = 3;

}  // namespace

// Outside a running test current is null, no entry matches it and the answer is 0.
int TestOrdinal() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* current = unit.current_test_info();
    int ordinal = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t, ++ordinal)
            if (suite.GetTestInfo(t) == current)
                return ordinal;
    }
    return 0;
}

wxPoint TestSlot() {
    const int ordinal = TestOrdinal();
    // Ordinal 7 lies in column 1 of row 2, so its window goes to (420, 512).
    return {ordinal % kSlotsPerRow * kSlotWidth, ordinal / kSlotsPerRow * kSlotHeight};
}

void PumpEvents() {
    // Several rounds, because handling one event can queue the next; the sleeps alone take 100 ms.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        wxMilliSleep(20);
    }
}

PanelFrame::PanelFrame(wxSize panelSize)
    : wxFrame(nullptr, wxID_ANY, "ViewerPanel test", TestSlot(), wxDefaultSize, wxBORDER_NONE) {
    panel = new CountingPanel(this, wxID_ANY, wxPoint(0, 0), panelSize);
    SetClientSize(panelSize);
    Show();
    PumpEvents();
}

void PanelFrame::Repaint() {
    panel->Refresh();
    panel->Update();
    PumpEvents();
}

wxImage Screenshot(const wxWindow& window, const std::string& name) {
    const wxSize size = window.GetClientSize();
    wxWindow* topLevel = wxGetTopLevelParent(const_cast<wxWindow*>(&window));
    // These are client coordinates, while the source below covers the whole window; the two agree
    // for a top-level window without a border, such as PanelFrame.
    const wxPoint at = topLevel->ScreenToClient(window.ClientToScreen(wxPoint(0, 0)));
    wxBitmap shot(size);
    {
        // The top-level window's own pixels on the display (the toolkit's screen context
        // reads the screen once and then repeats it).
        wxWindowDC source(topLevel);
        // The block ends this DC, and with it its hold on the bitmap, before the bitmap is
        // converted.
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &source, at.x, at.y);
    }
    wxImage image = shot.ConvertToImage();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (const char* folder = std::getenv("ZINDLE_SCREENSHOT_DIR"))
        image.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return image;
}

}  // namespace OV::Host::Param::Testing
