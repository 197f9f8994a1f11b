#include "FilterHost/Services/PropertyService.h"

#include "FilterHost/Base/ActiveInstance.h"

#include <string>

namespace FilterHost {

namespace {

using Active = ActiveInstance<PropertyService>;

FilterResult GetProc(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t* simple, FilterHandle* complex) {
    return Active::Current() ? Active::Current()->Get(signature, key, index, simple, complex)
                             : FilterResult(FILTER_ERR_HOST_CAPABILITY);
}

FilterResult SetProc(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t simple, FilterHandle complex) {
    return Active::Current() ? Active::Current()->Set(signature, key, index, simple, complex)
                             : FilterResult(FILTER_ERR_HOST_CAPABILITY);
}

// Takes the highest byte first, so 0x48445049 gives "HDPI". A byte outside printable ASCII becomes
// '?', which keeps the log line readable for any code a plug-in sends.
std::string FourCC(FilterFourCC code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

}  // namespace

PropertyService::PropertyService(HostLog& log)
    : log_(log), procs_{FILTER_PROPERTY_PROCS_VERSION, FILTER_PROPERTY_PROCS_COUNT, GetProc, SetProc} {}

// Returns result unchanged, so callers log and answer in one statement. The reason is used only on
// failure, which is why successful calls pass "".
FilterResult PropertyService::Logged(const char* call, FilterFourCC signature, FilterFourCC key, intptr_t value,
                                     FilterResult result, const char* reason) {
    const std::string line = std::string(call) + "('" + FourCC(signature) + "', '" + FourCC(key) + "', " +
                             std::to_string(value) + ") -> " + std::to_string(result);
    if (result == FILTER_OK)
        log_.Call(line);
    else
        log_.Problem(line + ": " + reason);
    return result;
}

FilterResult PropertyService::Get(FilterFourCC signature, FilterFourCC key, int32_t, intptr_t* simple,
                                  FilterHandle* complex) {
    // Cleared before any check, so a refused request leaves null here too.
    if (complex)
        *complex = nullptr;
    if (signature != FILTER_PROPERTY_SIGNATURE || key != FILTER_PROPERTY_HIGH_DPI || !simple)
        return Logged("propertyProcs.get", signature, key, 0, FILTER_ERR_HOST_CAPABILITY, "property not offered");
    // An empty std::function would throw when called, so a missing source counts as scale 1. A
    // scale of 2 is answered as 2, a scale of 1 as 0.
    const int32_t scale = displayScale_ ? displayScale_() : 1;
    *simple = scale > 1 ? scale : 0;
    return Logged("propertyProcs.get", signature, key, *simple, FILTER_OK, "");
}

FilterResult PropertyService::Set(FilterFourCC signature, FilterFourCC key, int32_t, intptr_t simple, FilterHandle) {
    if (signature != FILTER_PROPERTY_SIGNATURE || key != FILTER_PROPERTY_WATCH)
        return Logged("propertyProcs.set", signature, key, simple, FILTER_ERR_HOST_CAPABILITY, "property not offered");
    // Refused before the flag is touched: a value of 2 leaves the former state in force.
    if (simple != 0 && simple != 1)
        return Logged("propertyProcs.set", signature, key, simple, FILTER_ERR_PARAM, "the watch cursor takes 0 or 1");
    watchSuspended_ = simple == 1;
    return Logged("propertyProcs.set", signature, key, simple, FILTER_OK, "");
}

}  // namespace FilterHost
