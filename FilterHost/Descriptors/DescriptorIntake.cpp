/*
 * Wraps decoding and the nesting limit so that a refusal is both returned to the caller and logged
 * as a problem under the call's name.
 */
#include "FilterHost/Descriptors/DescriptorIntake.h"

#include "FilterHost/Descriptors/DescriptorCodec.h"

#include <string>

namespace FilterHost {

std::optional<ActionDescriptor> DescriptorIntake::Decode(std::span<const uint8_t> bytes, const char* call,
                                                         HostLog& log) {
    std::string why;
    auto descriptor = DescriptorCodec::Decode(bytes, why);
    if (!descriptor)
        log.Problem(std::string(call) + ": the handle holds no descriptor (" + why + ")");
    return descriptor;
}

bool DescriptorIntake::Nests(const ActionDescriptor& object, const char* call, HostLog& log) {
    // Becoming a value adds one level: an object of depth 31 still fits, one of depth 32 does not.
    if (object.Depth() + 1 <= ActionDescriptor::kMaxDepth)
        return true;
    log.Problem(std::string(call) + ": objects would nest deeper than " + std::to_string(ActionDescriptor::kMaxDepth));
    return false;
}

}  // namespace FilterHost
