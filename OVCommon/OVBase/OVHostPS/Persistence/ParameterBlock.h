#pragma once

#include "FilterAPI/FilterRecord.h"
#include "OVParam/Parameters.h"

#include <cstddef>
#include <optional>

namespace OV::Host::PS {

// The parameter set in the filter record's parameters handle, which the host keeps between
// calls: for every entry with a nonzero key, in index order, the 24 numeric bytes of its value
// (Int, Float, Bool, Choice, Color, Point, Int2) or its text and a zero byte (String,
// String2). No header, no count.
class ParameterBlock {
public:
    // The block's size in bytes; none when it would not fit a handle.
    static std::optional<size_t> Size(const Param::Parameters& set);
    // Writes the block, making or resizing the handle as needed (a handle of the right size is
    // reused). Nothing for a set without stored entries. FILTER_ERR_MEMORY when the handle
    // cannot be made or locked or the block is too large; the handle service's result when it
    // cannot be resized.
    static FilterResult WriteParameterBlock(const Param::Parameters& set, FilterRecord& record);
    // Reads the block into the entries. Reading stops at the first part that the block does not
    // hold in full (a short numeric part, a text without its zero byte): the remaining entries
    // keep their values.
    static void ReadParameterBlock(Param::Parameters& set, FilterRecord& record);
};

}  // namespace OV::Host::PS
