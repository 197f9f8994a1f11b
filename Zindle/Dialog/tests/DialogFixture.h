#pragma once

// The bubble dialog over the fake host and a 400 × 300 RGB document, shown (not modal) so
// that its preview paints; modal boxes are answered by scripted prompts.

#include "OVHostPS/Testing/FakeDocument.h"
#include "OVHostPS/Testing/FakeHost.h"
#include "OVHostParam_wxUI/Photoshop/Viewer.h"
#include "Zindle/Dialog/ZindleUI.h"
#include "Zindle/Dialog/tests/ScriptedPrompts.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <wx/app.h>

#include <memory>

namespace DialogTesting {

using OV::Host::PS::Testing::FakeDocument;
using OV::Host::PS::Testing::FakeServices;

// The fake host with the bubble's settings.
class BubbleHost : public OV::Host::PS::Testing::TestHost {
public:
    void DefineParameters(OV::Host::PS::Parameters& set) override { BubbleParameters::Define(set); }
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
        host.hostLock.MainHold();  // as the dialog runner holds it
        set = host.NewParameters();
        host.DefineParameters(*set);
        dialog = new Dialog(set.get(), &host, nullptr, wxID_ANY, "Zindle", wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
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

    // A mouse event on the preview at a point of the panel, the left button held or not.
    void Mouse(wxEventType type, wxPoint at, bool leftDown) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = leftDown;
        event.SetEventObject(Preview());
        Preview()->GetEventHandler()->ProcessEvent(event);
    }

    ImagePreview* Preview() const { return static_cast<ImagePreview*>(dialog->FindWindow(10000)); }
    template <class T>
    T* Find(int id) const {
        return dynamic_cast<T*>(dialog->FindWindow(id));
    }
    double Value(BubbleParameters::Index index) const { return set->entries[index].value.AsFloat(); }

    ScriptedPrompts prompts;
    FakeServices services;
    FakeDocument doc;
    intptr_t dataSlot = 0;
    int16_t result = 0;
    BubbleHost host;
    std::unique_ptr<OV::Host::PS::Parameters> set;
    Dialog* dialog = nullptr;
};

}  // namespace DialogTesting
