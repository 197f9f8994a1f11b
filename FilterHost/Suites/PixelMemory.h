#pragma once

#include "FilterAPI/FilterSuites.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace FilterHost {

// The plug-in's memory of a channel-port call (FilterPixelMemoryDesc) in bytes: sample (row,
// column) of the rectangle the call names lies at data + row × rowBytes + column × columnBytes.
struct PixelMemory {
    uint8_t* data = nullptr;
    size_t rowBytes = 0;
    size_t columnBytes = 0;
    int32_t depth = 8;

    size_t SampleBytes() const { return size_t(depth / 8); }
    uint8_t* At(int64_t row, int64_t column) const {
        return data + size_t(row) * rowBytes + size_t(column) * columnBytes;
    }

    // None for a description the host cannot serve: null, null data, a depth other than 8, 16
    // or 32, offsets and steps that are not whole bytes, a column step smaller than a sample or
    // a row step that is not positive.
    static std::optional<PixelMemory> From(const FilterPixelMemoryDesc* desc);
};

}  // namespace FilterHost
