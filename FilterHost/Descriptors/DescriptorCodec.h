#pragma once

#include "FilterHost/Descriptors/ActionDescriptor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace FilterHost {

// The bytes of a descriptor in a handle, as the read and write procedures and the descriptor
// suite exchange them with the plug-in. Little-endian:
//   "FDsc", version (1 byte, 1), then a descriptor:
//   count (u32), then count entries: key (u32), type (u32, FILTER_TYPE_*), payload:
//     long i32 | doub f64 | UntF unit (u32) f64 | bool u8 (0 or 1) | TEXT length (u32) bytes |
//     enum type (u32) value (u32) | Objc class (u32) descriptor (nested, same layout)
class DescriptorCodec {
public:
    static constexpr uint8_t kVersion = 1;

    static std::vector<uint8_t> Encode(const ActionDescriptor& descriptor);
    // The descriptor the bytes hold, or none, with why set to what is wrong and at which byte:
    // lengths and counts are checked against the bytes there are, nesting is limited to
    // ActionDescriptor::kMaxDepth, and nothing may follow the descriptor.
    static std::optional<ActionDescriptor> Decode(std::span<const uint8_t> bytes, std::string& why);
};

}  // namespace FilterHost
