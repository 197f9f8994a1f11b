/*
 * Screens a pixel request and answers with the first refusal found, or with nothing when the
 * request can be served. Check goes from the rate through planes, layout and padding, and asks
 * AreaLayout last whether the area can be delivered at all. The capabilities and image size are
 * set at construction and no check changes them, so one object can judge many requests.
 */
#include "FilterHost/AdvanceState/RequestCheck.h"

#include "FilterHost/AdvanceState/AreaLayout.h"

namespace FilterHost {

namespace {

Refusal Malformed(std::string reason) { return {FILTER_ERR_PARAM, std::move(reason)}; }
Refusal Unserved(std::string reason) { return {FILTER_ERR_HOST_CAPABILITY, std::move(reason)}; }

}  // namespace

RequestCheck::RequestCheck(HostCapabilities capabilities, int32_t width, int32_t height, int32_t planes)
    : capabilities_(capabilities), width_(width), height_(height), planes_(planes) {}

std::optional<Refusal> RequestCheck::Check(const PixelRequest& request, int16_t dummyPlaneValue,
                                           size_t sampleBytes) const {
    // An empty request is accepted before its rate, planes, layout or padding are looked at, so
    // bad values there draw no refusal.
    if (request.Empty())
        return std::nullopt;
    // The rate goes first because CheckPadding maps the rectangle's edges through it, and a zero
    // or negative rate must not get that far.
    if (auto refusal = CheckRate(request.rate))
        return refusal;
    if (auto refusal = CheckPlanes(request, dummyPlaneValue))
        return refusal;
    if (auto refusal = CheckLayout(request.layout))
        return refusal;
    if (auto refusal = CheckPadding(request))
        return refusal;
    if (!AreaLayout::For(request, sampleBytes))
        return Refusal{FILTER_ERR_MEMORY, "area too large to deliver"};
    return std::nullopt;
}

bool RequestCheck::Inside(const PixelRequest& request) const {
    const FilterRect32& r = request.rect;
    // bottom and right are exclusive, so the last row and column are one less: a bottom of 100 has
    // row 99 mapped to the source.
    return r.top >= 0 && r.left >= 0 && PixelRequest::SourceOf(r.bottom - 1, request.rate) < height_ &&
           PixelRequest::SourceOf(r.right - 1, request.rate) < width_;
}

std::optional<Refusal> RequestCheck::CheckRate(FilterFixed rate) const {
    if (rate <= 0)
        return Malformed("sampling rate " + std::to_string(rate) + " is not positive");
    if (rate == FILTER_FIXED_ONE)
        return std::nullopt;
    if (capabilities_.sampling == FILTER_SAMPLING_NONE)
        return Unserved("sampling rate " + std::to_string(double(rate) / FILTER_FIXED_ONE) +
                        ": this host samples at 1.0 only");
    // Rates are fixed-point with FILTER_FIXED_ONE as 1.0, so a remainder means a fraction: 2.0
    // leaves none, 1.5 leaves half of FILTER_FIXED_ONE and is refused.
    if (capabilities_.sampling == FILTER_SAMPLING_INTEGRAL && rate % FILTER_FIXED_ONE != 0)
        return Unserved("sampling rate " + std::to_string(double(rate) / FILTER_FIXED_ONE) +
                        ": this host samples at whole rates only");
    return std::nullopt;
}

std::optional<Refusal> RequestCheck::CheckPlanes(const PixelRequest& request, int16_t dummyPlaneValue) const {
    if (request.loPlane < 0 || request.hiPlane < request.loPlane)
        return Malformed("plane range " + std::to_string(request.loPlane) + ".." + std::to_string(request.hiPlane) +
                         " is malformed");
    if (request.preDummy < 0 || request.postDummy < 0)
        return Malformed("negative dummy plane count");
    // Planes count from 0: on a 3-plane image hiPlane 2 is the last real plane, and hiPlane 3
    // needs a dummy.
    const bool dummies = request.preDummy > 0 || request.postDummy > 0 || request.hiPlane >= planes_;
    if (!dummies)
        return std::nullopt;
    if (!capabilities_.dummyPlanes)
        return Unserved("planes beyond the image's " + std::to_string(planes_) +
                        " need dummy planes, which this host does not offer");
    // Reached only when dummies are needed, so a stray value does no harm to a request that stays
    // within the image's planes.
    if (dummyPlaneValue < 0 || dummyPlaneValue > 255)
        return Malformed("dummy plane value " + std::to_string(dummyPlaneValue) + " is not 0..255");
    return std::nullopt;
}

std::optional<Refusal> RequestCheck::CheckLayout(int16_t layout) const {
    if (layout == FILTER_LAYOUT_INTERLEAVED)
        return std::nullopt;
    if (layout == FILTER_LAYOUT_PLANAR && capabilities_.alternateLayouts)
        return std::nullopt;
    return Unserved("layout " + std::to_string(layout) + " is not offered by this host");
}

std::optional<Refusal> RequestCheck::CheckPadding(const PixelRequest& request) const {
    const int16_t padding = request.padding;
    if (padding != FILTER_PAD_ERROR && padding != FILTER_PAD_EDGE && (padding < 0 || padding > 255))
        return Malformed("padding " + std::to_string(padding) + " is neither 0..255 nor a padding mode");
    // Reaching outside the image is refused for this mode alone; with edge or 0..255 padding the
    // rectangle may leave it.
    if (padding == FILTER_PAD_ERROR && !Inside(request))
        return Malformed("area reaches outside the image and its padding is 'error'");
    return std::nullopt;
}

}  // namespace FilterHost
