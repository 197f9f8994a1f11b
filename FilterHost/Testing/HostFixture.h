#pragma once

#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Testing/PatternDocument.h"
#include "FilterHost/Testing/ScriptedPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace FilterHost::Testing {

// Sample (row, column, plane) of a delivered area, as an integer (8 and 16 bit).
inline int32_t AreaSample(const void* data, int32_t rowBytes, int32_t columnBytes, int32_t planeBytes, int32_t row,
                          int32_t column, int32_t plane, int32_t depth = 8) {
    // Widened to 64 bits before multiplying, so large steps do not overflow.
    const auto* at = static_cast<const uint8_t*>(data) + int64_t(row) * rowBytes + int64_t(column) * columnBytes +
                     int64_t(plane) * planeBytes;
    if (depth == 16) {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    return *at;
}

inline int32_t InSample(const FilterRecord& r, int32_t row, int32_t column, int32_t plane, int32_t depth = 8) {
    return AreaSample(r.inData, r.inRowBytes, r.inColumnBytes, r.inPlaneBytes, row, column, plane, depth);
}

inline void SetIn(FilterRecord& r, FilterRect16 rect, int16_t lo, int16_t hi) {
    r.inRect = rect;
    r.inLoPlane = lo;
    r.inHiPlane = hi;
}

inline void SetOut(FilterRecord& r, FilterRect16 rect, int16_t lo, int16_t hi) {
    r.outRect = rect;
    r.outLoPlane = lo;
    r.outHiPlane = hi;
}

// Only the rectangles are emptied; the plane ranges stay as they were.
inline void ClearRequests(FilterRecord& r) { r.inRect = r.outRect = r.maskRect = {}; }

// A host around the scripted plug-in, made afresh for each run so the options can change.
class HostFixture : public ::testing::Test {
protected:
    void TearDown() override { ScriptedPlugin::script = nullptr; }

    PluginHost& Host() {
        if (!host_)
            host_ = std::make_unique<PluginHost>(ScriptedPlugin::Entry, options, log, faults);
        return *host_;
    }

    // Runs the filter on doc; start runs in the start stage (the requests are cleared after it
    // unless keepRequests).
    RunOutcome RunStart(std::function<FilterResult(FilterRecord&)> start, bool keepRequests = false) {
        // start is captured by value because the script stays installed after this call returns.
        ScriptedPlugin::script = ScriptedPlugin::OnStart([start, keepRequests](FilterRecord& r) {
            const FilterResult result = start(r);
            if (!keepRequests)
                ClearRequests(r);
            return result;
        });
        return Host().Run(doc, false);
    }

    HostOptions options;
    HostFaults faults;
    HostLog log;
    Document doc = PatternDocument(6, 4);

private:
    std::unique_ptr<PluginHost> host_;
};

}  // namespace FilterHost::Testing
