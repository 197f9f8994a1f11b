#pragma once

#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Testing/ScriptedPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace FilterHost::Testing {

// A document whose 8-bit sample at (x, y, plane) is x + 16 y + 64 plane (mod 256); 16-bit
// documents hold 100 times that, 32-bit ones that / 255.
inline Document PatternDocument(int32_t width, int32_t height, int32_t colorPlanes = 3, int32_t depth = 8,
                                bool alpha = false) {
    Document doc;
    doc.width = width;
    doc.height = height;
    doc.colorPlanes = colorPlanes;
    doc.depth = depth;
    doc.hasTransparency = alpha;
    doc.mode = colorPlanes == 1 ? (depth == 8    ? FILTER_MODE_GRAY
                                   : depth == 16 ? FILTER_MODE_GRAY16
                                                 : FILTER_MODE_GRAY32)
                                : (depth == 8    ? FILTER_MODE_RGB
                                   : depth == 16 ? FILTER_MODE_RGB48
                                                 : FILTER_MODE_RGB96);
    doc.pixels.resize(doc.RowBytes() * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t p = 0; p < doc.Planes(); ++p) {
                const int32_t value = (x + 16 * y + 64 * p) & 0xFF;
                uint8_t* sample = doc.Row(y) + (size_t(x) * size_t(doc.Planes()) + size_t(p)) * doc.SampleBytes();
                if (depth == 16) {
                    const auto v = uint16_t(value * 100);
                    std::memcpy(sample, &v, 2);
                } else if (depth == 32) {
                    const float v = float(value) / 255.0f;
                    std::memcpy(sample, &v, 4);
                } else {
                    *sample = uint8_t(value);
                }
            }
    return doc;
}

inline int32_t Pattern(int32_t x, int32_t y, int32_t plane) { return (x + 16 * y + 64 * plane) & 0xFF; }

// Sample (row, column, plane) of a delivered area, as an integer (8 and 16 bit).
inline int32_t AreaSample(const void* data, int32_t rowBytes, int32_t columnBytes, int32_t planeBytes, int32_t row,
                          int32_t column, int32_t plane, int32_t depth = 8) {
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

inline int32_t DocSample(const Document& doc, int32_t x, int32_t y, int32_t plane) {
    return doc.Row(y)[size_t(x) * size_t(doc.Planes()) + size_t(plane)];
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
