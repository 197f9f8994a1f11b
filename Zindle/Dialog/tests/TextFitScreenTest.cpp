// What the display shows of the preview while the balloon has no room for all of its text: a
// mark in the panel's problem colour at the middle of the body's bottom edge, and nowhere else,
// gone once the text fits. The tests have the display to themselves and run one at a time, so
// that no other window covers the dialog.

#include "OVHostParam_wxUI/Testing/PanelFrame.h"
#include "OVHostParam_wxUI/Testing/ScreenPixels.h"
#include "Zindle/Dialog/tests/DialogFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Zindle;

using Zindle::Testing::DialogFixture;
namespace Testing = OV::Host::Param::Testing;

constexpr int kTextField = 10014;
// How far from the middle of the body's bottom edge the mark may reach, and how many pixels of
// it show at least.
constexpr int kReach = 12;
constexpr int kLeastMarkPixels = 20;

class TextFitScreenTest : public ::testing::Test, public DialogFixture {
protected:
    // The preview's pixels in the problem colour near the middle of the body's bottom edge and
    // elsewhere, as the display shows them.
    struct Marked {
        int near = 0;
        int elsewhere = 0;
    };

    Marked MarkPixels(const std::string& name) {
        Paint();
        Testing::PumpEvents();
        const wxImage shot = Testing::Screenshot(*Preview(), name);
        const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
        const wxPoint middle(int(box.x + box.width / 2.0), int(box.y + box.height));
        const wxRect around(middle - wxPoint(kReach, kReach), wxSize(2 * kReach + 1, 2 * kReach + 1));
        const Testing::PixelTest problem = [](unsigned char red, unsigned char green, unsigned char blue) {
            return wxColour(red, green, blue) == OV::Host::Param::ViewerPanel::ProblemColour();
        };
        return {Testing::CountPixels(shot, around, true, problem), Testing::CountPixels(shot, around, false, problem)};
    }

    void Gesture(wxPoint from, wxPoint to) {
        Mouse(wxEVT_LEFT_DOWN, from, true);
        Mouse(wxEVT_MOTION, to, true);
        Mouse(wxEVT_LEFT_UP, to, false);
        Settle();
    }
    void Space(wxEventType type) {
        wxKeyEvent key(type);
        key.m_keyCode = WXK_SPACE;
        Preview()->GetEventHandler()->ProcessEvent(key);
    }
    void Press(int button) {
        wxCommandEvent clicked(wxEVT_BUTTON, button);
        clicked.SetEventObject(dialog->FindWindow(button));
        dialog->GetEventHandler()->ProcessEvent(clicked);
    }
    wxPoint BodyMiddle() const {
        const BoxEditor::Box box = BoxEditor::BubbleRect(*set, Preview()->CurrentView());
        return wxPoint(int(box.x + box.width / 2.0), int(box.y + box.height / 2.0));
    }
};

// At two zooms: a text too long for the body marks its bottom edge, the mark follows the body
// when it is dragged and when the view is panned, and a short text typed in its place takes the
// mark and the line under the preview away.
TEST_F(TextFitScreenTest, MarkFollowsTheBodyWhileTheTextIsCutAndGoesWhenItFits) {
    Show();
    const struct {
        const char* edit;
        const char* shot;  // the screenshot's name
        std::function<void()> make;
    } cutting[] = {
        {"a long text typed", "typed",
         [this] {
             Commit(kTextField,
                    "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                    "fifteen sixteen seventeen");
         }},
        {"the body dragged", "dragged", [this] { Gesture(BodyMiddle(), BodyMiddle() + wxPoint(40, 30)); }},
        {"the view panned", "panned",
         [this] {
             Space(wxEVT_KEY_DOWN);
             Gesture(BodyMiddle() + wxPoint(200, 0), BodyMiddle() + wxPoint(170, -20));
             Space(wxEVT_KEY_UP);
         }},
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } views[] = {
        {"opened", [] {}},
        {"zoomed-in", [this] { Press(wxID_ZOOM_IN); }},
    };
    for (const auto& view : views) {
        view.make();
        Settle();
        for (const auto& step : cutting) {
            step.make();
            const Marked marked = MarkPixels(std::string("TextCut-") + view.name + "-" + step.shot);
            EXPECT_GE(marked.near, kLeastMarkPixels) << view.name << ", " << step.edit;
            EXPECT_EQ(marked.elsewhere, 0) << view.name << ", " << step.edit;
            EXPECT_EQ(TextFitLine(), HiddenWordsLine()) << view.name << ", " << step.edit;
        }
        Commit(kTextField, "Hi");
        const Marked marked = MarkPixels(std::string("TextFits-") + view.name);
        EXPECT_EQ(marked.near, 0) << view.name;
        EXPECT_EQ(marked.elsewhere, 0) << view.name;
        EXPECT_EQ(TextFitLine(), "") << view.name;
    }
    EXPECT_GT(dialog->GetViewer().zoom, 1.0f);
}

}  // namespace
