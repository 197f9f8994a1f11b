#pragma once

#include "FilterHost/AdvanceState/PixelRequest.h"

#include <optional>
#include <string>

namespace FilterHost {

// What the host can serve, from its switches (never from the record, which the plug-in can
// overwrite).
struct HostCapabilities {
    bool dummyPlanes = true;
    bool alternateLayouts = true;
    int16_t sampling = FILTER_SAMPLING_FRACTIONAL;
};

// Why a request is not served: the result code advanceState returns and a line for the log.
struct Refusal {
    FilterResult code;
    std::string reason;
};

// Decides whether a request can be served from a source of width × height pixels and planes
// planes: malformed ranges are FILTER_ERR_PARAM, what this host lacks is
// FILTER_ERR_HOST_CAPABILITY, an area too large to hand out is FILTER_ERR_MEMORY.
class RequestCheck {
public:
    RequestCheck(HostCapabilities capabilities, int32_t width, int32_t height, int32_t planes);

    std::optional<Refusal> Check(const PixelRequest& request, int16_t dummyPlaneValue, size_t sampleBytes) const;

    // True when every pixel of request's rectangle samples a pixel inside the source.
    bool Inside(const PixelRequest& request) const;

private:
    std::optional<Refusal> CheckRate(FilterFixed rate) const;
    std::optional<Refusal> CheckPlanes(const PixelRequest& request, int16_t dummyPlaneValue) const;
    std::optional<Refusal> CheckLayout(int16_t layout) const;
    std::optional<Refusal> CheckPadding(const PixelRequest& request) const;

    HostCapabilities capabilities_;
    int32_t width_;
    int32_t height_;
    int32_t planes_;
};

}  // namespace FilterHost
