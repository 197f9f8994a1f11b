#pragma once

#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Descriptors/ActionDescriptor.h"

#include <cstdint>
#include <optional>
#include <span>

namespace FilterHost {

// Descriptors the plug-in hands to the host, checked alike by the read and write procedures
// and the action descriptor suite; each refusal is reported under the name of the call.
class DescriptorIntake {
public:
    // The descriptor that bytes (a handle's contents) hold, or none.
    static std::optional<ActionDescriptor> Decode(std::span<const uint8_t> bytes, const char* call, HostLog& log);
    // True when object may become a value of another descriptor without nesting objects deeper
    // than ActionDescriptor::kMaxDepth.
    static bool Nests(const ActionDescriptor& object, const char* call, HostLog& log);
};

}  // namespace FilterHost
