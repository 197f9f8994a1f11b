#include "OVHostPS/Persistence/ParameterBlock.h"

#include "OVHostPS/Memory/HandleMemory.h"
#include "OVParam/IncomingValue.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace OV::Host::PS {

using Param::ParamType;
using Param::ParamValue;

namespace {

enum class Part { None, Numeric, Text };

// Size, writing and reading all rest on this choice, so moving a kind to another part changes the
// layout and blocks already stored no longer line up.
Part PartOf(const Param::Param& entry) {
    if (entry.key == 0)
        return Part::None;
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Float:
    case ParamType::Bool:
    case ParamType::Choice:
    case ParamType::Color:
    case ParamType::Point:
    case ParamType::Int2:
        return Part::Numeric;
    case ParamType::String:
    case ParamType::String2:
        return Part::Text;
    default:
        return Part::None;
    }
}

// The text as the block holds it: up to its first zero byte, which would otherwise end it
// early and shift every later part.
std::string_view BlockText(const Param::Param& entry) {
    std::string_view text = entry.value.text;
    return text.substr(0, text.find('\0'));
}

// A text counts its closing zero: an Int, the text "ab" and a Bool, all with keys, take 24 + 3 +
// 24 = 51 bytes.
size_t PartSize(const Param::Param& entry) {
    switch (PartOf(entry)) {
    case Part::Numeric:
        return ParamValue::NumericSize;
    case Part::Text:
        return BlockText(entry).size() + 1;
    default:
        return 0;
    }
}

// Has no bounds check of its own; the caller must have fitted the block to Size of the same set.
void WriteParts(const Param::Parameters& set, char* block) {
    for (const Param::Param& entry : set.entries) {
        if (PartOf(entry) == Part::Numeric) {
            std::memcpy(block, entry.value.numeric.data(), ParamValue::NumericSize);
        } else if (PartOf(entry) == Part::Text) {
            std::string_view text = BlockText(entry);
            std::memcpy(block, text.data(), text.size());
            block[text.size()] = '\0';
        }
        block += PartSize(entry);
    }
}

void ReadParts(Param::Parameters& set, const char* block, size_t size) {
    size_t offset = 0;
    for (Param::Param& entry : set.entries) {
        size_t left = size - offset;
        if (PartOf(entry) == Part::Numeric) {
            if (left < ParamValue::NumericSize)
                return;
            const ParamValue before = entry.value;
            std::memcpy(entry.value.numeric.data(), block + offset, ParamValue::NumericSize);
            Param::IncomingValue::Settle(entry, before);
            offset += ParamValue::NumericSize;
        } else if (PartOf(entry) == Part::Text) {
            const void* end = std::memchr(block + offset, '\0', left);
            if (!end)
                return;
            size_t length = size_t(static_cast<const char*>(end) - (block + offset));
            entry.value.text.assign(block + offset, length);
            offset += length + 1;
        }
    }
}

}  // namespace

std::optional<size_t> ParameterBlock::Size(const Param::Parameters& set) {
    constexpr size_t limit = size_t(std::numeric_limits<int32_t>::max());
    size_t size = 0;
    for (const Param::Param& entry : set.entries) {
        size_t part = PartSize(entry);
        // size stays at or below limit, so comparing with the remainder cannot wrap, and the later
        // cast to int32_t keeps the value.
        if (part > limit - size)
            return std::nullopt;
        size += part;
    }
    return size;
}

FilterResult ParameterBlock::WriteParameterBlock(const Param::Parameters& set, FilterRecord& record) {
    std::optional<size_t> size = Size(set);
    if (!size)
        return FILTER_ERR_MEMORY;
    // A handle already in the record is left as it is here.
    if (*size == 0)
        return FILTER_OK;
    const FilterHandleProcs* procs = record.handleProcs;
    auto handleSize = int32_t(*size);
    if (!record.parameters) {
        record.parameters = NewHandleOf(procs, handleSize);
        if (!record.parameters)
            return FILTER_ERR_MEMORY;
    } else if (GetHandleSizeOf(procs, record.parameters) != handleSize) {
        if (FilterResult status = SetHandleSizeOf(procs, record.parameters, handleSize); status != FILTER_OK)
            return status;
    }
    char* block = LockHandleOf(procs, record.parameters, false);
    if (!block)
        return FILTER_ERR_MEMORY;
    WriteParts(set, block);
    UnlockHandleOf(procs, record.parameters);
    return FILTER_OK;
}

void ParameterBlock::ReadParameterBlock(Param::Parameters& set, FilterRecord& record) {
    const FilterHandleProcs* procs = record.handleProcs;
    FilterHandle handle = record.parameters;
    if (!handle)
        return;
    int32_t size = GetHandleSizeOf(procs, handle);
    if (size <= 0)
        return;
    const char* block = LockHandleOf(procs, handle, false);
    if (!block)
        return;
    // Assigning a text can throw, and the handle must not stay locked when it does.
    try {
        ReadParts(set, block, size_t(size));
    } catch (...) {
        UnlockHandleOf(procs, handle);
        throw;
    }
    UnlockHandleOf(procs, handle);
}

}  // namespace OV::Host::PS
