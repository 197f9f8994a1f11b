#pragma once

#include "OVHostParam_wxUI/tests/NoThreadViewer.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <optional>
#include <utility>
#include <vector>

namespace OV::Host::Param::Testing {

// A viewer that draws a plain colour where the panel asks and notes what the panel asked of it.
class FakeViewer : public NoThreadViewer {
public:
    explicit FakeViewer(Parameters* params) : NoThreadViewer(params) {}

    void ServiceHost() override { ++serviceCalls; }
    // Fills drawn (or the whole rectangle asked for) with imageColour and reports status.
    void DrawPreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height, wxDC& dc, int32_t& status) override;
    uint64_t GetImageWidth() override { return 0; }
    uint64_t GetImageHeight() override { return 0; }
    void ConvertPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY, bool) override;
    void IdleHook() override { ++idleCalls; }
    // Stores the offset as the viewer does (content scale 1) and notes every call.
    void SetOffset(int32_t x, int32_t y) override;

    wxColour imageColour{0, 0, 255};
    int32_t status = 0;
    // The area the fake reports as drawn, panel coordinates (x, y, width, height).
    std::optional<wxRect> drawn;
    int drawCalls = 0;
    int serviceCalls = 0;
    int idleCalls = 0;
    std::vector<std::pair<int32_t, int32_t>> offsetCalls;
};

}  // namespace OV::Host::Param::Testing
