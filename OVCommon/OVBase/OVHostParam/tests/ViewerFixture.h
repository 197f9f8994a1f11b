#pragma once

// A viewer over the fake host and document of OVHostPSTesting, with a fake window that counts
// what the viewer asks of it.

#include "OVHostPS/Testing/FakeDocument.h"
#include "OVHostParam/BoundControl.h"
#include "OVHostParam/Viewer.h"
#include "OVHostParam/ViewerWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OV::Host::Param::Testing {

using PS::Rect;
using PS::Testing::FakeDocument;
using PS::Testing::FakeServices;
using PS::Testing::TestHost;

// The host-specific slots as the Photoshop viewer has them, without a device context.
class TestViewer : public Viewer<TestHost> {
public:
    using Viewer<TestHost>::Viewer;
    using Viewer<TestHost>::PreviewInLogicalUnits;

    void ServiceHost() override {}
    void UpdatePreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override {
        int32_t status = 0;
        PreviewInLogicalUnits(x, y, width, height, nullptr, false, status, GetContentScale());
    }
    void DrawPreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height, wxDC&, int32_t& status) override {
        PreviewInLogicalUnits(x, y, width, height, nullptr, true, status, GetContentScale());
    }
};

class FakeWindow : public ViewerWindow {
public:
    void RefreshView() override { ++refreshes; }
    double ContentScaleFactor() const override { return scale; }
    void TransferDataToTopLevel() override { ++transfers; }
    void ShowViewerError(const std::string& message) override {
        messages.push_back(message);
        if (whileMessageShown)
            whileMessageShown();
    }

    int refreshes = 0;
    int transfers = 0;
    double scale = 1.0;
    std::vector<std::string> messages;
    std::function<void()> whileMessageShown;  // runs as a modal box's event loop would
};

class CountingControl : public BoundControl {
public:
    void TransferToWindow() override { ++transfers; }
    int transfers = 0;
};

// An RGB document of width × height with channel ports unless told otherwise; Open binds the
// host as the start stage's dialog has it and makes the viewer.
struct ViewerFixture {
    FakeServices services;
    FakeDocument doc;
    intptr_t dataSlot = 0;
    int16_t result = 0;
    TestHost host;
    std::unique_ptr<PS::Parameters> set;
    std::unique_ptr<TestViewer> viewer;
    FakeWindow window;

    ViewerFixture(int32_t width, int32_t height, bool ports = true, bool transparency = false)
        : doc(services, FILTER_MODE_RGB, width, height, transparency) {
        host.transparency = transparency;
        if (ports)
            doc.OfferChannelPorts();
        services.OfferDisplay();
    }

    TestViewer& Open() {
        host.Attach(false, &services.record, &dataSlot, &result, "Orvane Zindle");
        host.inDialog = true;
        set = host.NewParameters();
        viewer = std::make_unique<TestViewer>(&host, set.get());
        viewer->panel = &window;
        return *viewer;
    }

    // One drawing preview of view; the drawn area comes back in view.
    int32_t Draw(Rect& view) {
        int32_t status = -1;
        viewer->DisplayPreview(view, nullptr, true, status, viewer->GetContentScale());
        return status;
    }
    int32_t Draw(Rect&& view) { return Draw(view); }

    size_t Renders() const { return host.renderedRects.size(); }
    size_t Reads() const { return doc.portReads.size(); }
};

}  // namespace OV::Host::Param::Testing
