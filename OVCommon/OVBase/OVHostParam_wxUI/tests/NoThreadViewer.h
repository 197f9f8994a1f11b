#pragma once

#include "OVHostParam/ViewerBase.h"

namespace OV::Host::Param::Testing {

// The test viewers' common part: no render thread, no progress, no pixels to pick, and no
// preview computed without drawing. What a test viewer draws and notes is its own.
class NoThreadViewer : public ViewerBase {
public:
    using ViewerBase::ViewerBase;

    void UpdatePreview(int32_t&, int32_t&, int32_t&, int32_t&) override {}
    bool GetPixel(int32_t, int32_t, std::array<float, 4>&) override { return false; }
    bool IsThreaded() override { return false; }
    bool IsQueued() override { return false; }
    void CancelRender() override {}
    void WaitIdle() override {}
    bool UpdateProgress() override { return false; }
};

}  // namespace OV::Host::Param::Testing
