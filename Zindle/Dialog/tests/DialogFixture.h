#pragma once

// The bubble dialog over the fake host and a 400 × 300 RGB document, shown (not modal) so
// that its preview paints; modal boxes are answered by scripted prompts. The dialog counts the
// words that do not fit in the host's layout of the text, as it does in the effect's.

#include "OVHostPS/Testing/FakeDocument.h"
#include "OVHostPS/Testing/FakeHost.h"
#include "OVHostParam_wxUI/Photoshop/Viewer.h"
#include "Zindle/Dialog/ZindleUI.h"
#include "Zindle/Dialog/tests/ScriptedPrompts.h"
#include "Zindle/Render/BubbleRenderer.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <iterator>
#include <memory>

namespace Zindle::Testing {

using OV::Host::PS::Testing::FakeDocument;
using OV::Host::PS::Testing::FakeServices;

// The fake host with the bubble's settings and, as the effect keeps it, the layout of its text.
class BubbleHost : public OV::Host::PS::Testing::TestHost {
public:
    void DefineParameters(OV::Host::PS::Parameters& set) override { BubbleParameters::Define(set); }
    const BubbleText& TextOf(const BubbleSettings& settings) { return renderer.TextOf(settings); }

private:
    BubbleRenderer renderer;
};

using Dialog = ZindleUI<BubbleHost, OV::Host::PS::Viewer>;

struct DialogFixture {
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 300;

    // highResolution: the host asks for the preview in backing pixels (the property 'HDPI').
    explicit DialogFixture(bool highResolution = false) : doc(services, FILTER_MODE_RGB, kWidth, kHeight, false) {
        doc.OfferChannelPorts();
        services.OfferDisplay();
        services.OfferProperties();
        services.highResolution = highResolution;
        host.Attach(false, &services.record, &dataSlot, &result, "Orvane Zindle");
        host.inDialog = true;
        // As the dialog runner holds the host and has only the windows that ask for them updated
        // at idle time.
        host.hostLock.MainHold();
        wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
        set = host.NewParameters();
        host.DefineParameters(*set);
        dialog = new Dialog(set.get(), &host, nullptr, wxID_ANY, "Zindle", wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        dialog->SetTextLayout(
            [this](const BubbleSettings& settings) -> const BubbleText& { return host.TextOf(settings); });
    }
    ~DialogFixture() {
        // Deleted now, while the host its viewer's buffers belong to still lives.
        dialog->Destroy();
        wxTheApp->ProcessIdle();
        host.hostLock.MainRelease();
    }

    // Shows the dialog and lets it paint until its preview shows the document.
    void Show() {
        dialog->SetSize(1200, 760);
        dialog->Show();
        dialog->TransferDataToWindow();
        for (int pass = 0; pass < 50 && dialog->GetViewer().GetDisplayWidth() == 0; ++pass) {
            Paint();
        }
    }

    // Paints the preview now and handles the events that follow.
    void Paint() {
        Preview()->Refresh();
        Preview()->Update();
        wxTheApp->Yield(true);
    }

    // The text of a field, then Return, as the field delivers them; the dialog then paints and
    // has its idle time.
    void Commit(int id, const wxString& text) {
        auto* field = Find<wxTextCtrl>(id);
        field->SetValue(text);
        wxCommandEvent entered(wxEVT_TEXT_ENTER, id);
        entered.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(entered);
        Settle();
    }
    // Paints, then lets the dialog have its idle time.
    void Settle() {
        Paint();
        wxTheApp->ProcessIdle();
    }

    // A mouse event on the preview at a point of the panel, the left button held or not.
    void Mouse(wxEventType type, wxPoint at, bool leftDown) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = leftDown;
        event.SetEventObject(Preview());
        Preview()->GetEventHandler()->ProcessEvent(event);
    }

    // Every control shown lies inside the dialog's client area and covers no other.
    void ExpectControlsApartInside() const {
        const wxSize client = dialog->GetClientSize();
        wxWindowList children;
        for (wxWindow* child : dialog->GetChildren())
            if (child->IsShown())
                children.push_back(child);
        for (auto one = children.begin(); one != children.end(); ++one) {
            const wxRect r = (*one)->GetRect();
            EXPECT_TRUE(wxRect(client).Contains(r)) << (*one)->GetName() << " " << (*one)->GetId();
            for (auto other = std::next(one); other != children.end(); ++other)
                EXPECT_FALSE(r.Intersects((*other)->GetRect()))
                    << (*one)->GetName() << " " << (*one)->GetId() << " covers " << (*other)->GetName() << " "
                    << (*other)->GetId();
        }
    }
    // The dialog as the display shows it, into $ZINDLE_SCREENSHOTS/name.png when that is set.
    void SaveScreenshot(const wxString& name) const {
        const char* folder = std::getenv("ZINDLE_SCREENSHOTS");
        if (folder == nullptr)
            return;
        const wxRect shown = dialog->GetScreenRect();
        wxScreenDC screen;
        wxBitmap shot(shown.GetSize());
        {
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, shown.width, shown.height, &screen, shown.x, shown.y);
        }
        shot.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    ImagePreview* Preview() const { return static_cast<ImagePreview*>(dialog->FindWindow(10000)); }
    template <class T>
    T* Find(int id) const {
        return dynamic_cast<T*>(dialog->FindWindow(id));
    }
    double Value(BubbleParameters::Index index) const { return set->entries[index].value.AsFloat(); }
    // The host's layout of the text as the settings stand.
    const BubbleText& Text() { return host.TextOf(BubbleSettings::FromParameters(*set)); }
    // The line under the preview that tells how much of the text fits.
    wxString TextFitLine() const { return Find<wxStaticText>(10022)->GetLabel(); }
    // What that line says of the host's layout of the text when words are hidden.
    wxString HiddenWordsLine() {
        return wxString::Format("The balloon has no room for %zu of %zu %s", Text().HiddenWords(), Text().Words(),
                                Text().Words() == 1 ? "word" : "words");
    }

    ScriptedPrompts prompts;
    FakeServices services;
    FakeDocument doc;
    intptr_t dataSlot = 0;
    int16_t result = 0;
    BubbleHost host;
    std::unique_ptr<OV::Host::PS::Parameters> set;
    Dialog* dialog = nullptr;
};

}  // namespace Zindle::Testing
