#pragma once

#include "FilterHost/Documents/SourceImage.h"
#include "FilterHost/Suites/PixelMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace FilterHost {

// Resamples one plane of interleaved samples into the plug-in's memory: destination pixel
// (i, j) is the mean of the source samples under rows[i] × columns[j], converted to the
// memory's depth. Means of 8- and 16-bit samples are rounded to the nearest integer (halves
// up); float means are summed in double, row by row.
//
// Works a destination row at a time: the samples under its rows are summed per source column
// once, the means of all columns taken from those sums, and the row converted once; a row
// with the same source rows as the one before it repeats that row. Big reads are split into
// bands of rows that run on several threads.
class ScaledRead {
public:
    // Source rows or columns [begin, end) under one destination row or column, not empty,
    // within the image, not decreasing from one destination row or column to the next.
    struct Span {
        int64_t begin = 0;
        int64_t end = 0;
        bool Empty() const { return end <= begin; }
        bool operator==(const Span& other) const { return begin == other.begin && end == other.end; }
    };

    ScaledRead(const SourceImage& source, int32_t plane, std::vector<Span> rows, std::vector<Span> columns);

    // Writes rows.size() × columns.size() samples, (i, j) at memory.At(i, j). Throws bad_alloc.
    void Run(const PixelMemory& memory) const;

    // 2^64 / count rounded up, for dividing by count.
    struct Reciprocal {
        uint64_t count = 0;
        uint64_t reciprocal = 0;
    };
    using Reciprocals = std::array<Reciprocal, 8>;

private:
    // The buffers of one band of rows.
    struct Workspace {
        Reciprocals reciprocals;
        std::vector<uint64_t> columnSums;
        std::vector<uint8_t> means;
        std::vector<uint8_t> converted;
    };

    size_t Bands(const PixelMemory& memory) const;
    void RunBand(const PixelMemory& memory, size_t first, size_t last, Workspace& workspace) const;
    // The means of the destination row over the source rows of span, one sample of the
    // source's depth per destination column.
    template <class Value>
    void AverageRow(const Span& span, Workspace& workspace) const;
    // sums[x - firstColumn_] = the sum of the samples of column x under span.
    template <class Value>
    void SumColumns(const Span& span, uint64_t* sums) const;
    void ConvertRow(const uint8_t* means, uint8_t* converted, int32_t toDepth) const;
    static void Scatter(const uint8_t* row, size_t count, size_t sampleBytes, uint8_t* into, size_t columnBytes);
    const uint8_t* Sample(int64_t row, int64_t column) const;

    SourceImage source_;
    int32_t plane_;
    std::vector<Span> rows_;
    std::vector<Span> columns_;
    int64_t firstColumn_;  // the source columns under any destination column: [firstColumn_, lastColumn_)
    int64_t lastColumn_;
    bool singleColumns_;  // one source column under every destination column
};

}  // namespace FilterHost
