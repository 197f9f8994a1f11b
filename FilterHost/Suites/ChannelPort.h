#pragma once

#include "FilterAPI/FilterSuites.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Documents/OutputDocument.h"
#include "FilterHost/Documents/SampleCopy.h"
#include "FilterHost/Documents/SourceImage.h"
#include "FilterHost/Suites/PixelMemory.h"
#include "FilterHost/Suites/ScaledRead.h"

#include <memory>
#include <optional>
#include <vector>

namespace FilterHost {

// One channel behind a port of the ChannelPorts suite: a plane of a document to read, a plane
// of the output document to write (reads of such a port see the output), or a temporary
// channel with samples of its own.
//
// Rectangles are in the port's coordinates (document pixels; a temporary port's own bounds).
// The plug-in's memory holds the whole rectangle it names, its top-left sample first; the
// host reads or writes only the part inside the port's bounds, at its place in that memory,
// and reports that part back in the rectangle. A rectangle with no part inside is refused.
// Plain reads and writes keep the port's depth (memory of another depth is refused); scaled
// reads deliver any depth, converted by SampleDepth's rules.
class ChannelPort {
public:
    // Reads plane of source; its bounds are the whole image.
    ChannelPort(const SourceImage& source, int32_t plane);
    // Reads and writes plane of output. Writes with a selection in the original are masked as
    // the classic write-back masks them: out = original + (written − original) × selection / 255.
    ChannelPort(OutputDocument& output, int32_t plane);
    // A temporary channel over bounds (not empty) at depth, all samples 0. Throws bad_alloc.
    ChannelPort(const FilterRect32& bounds, int32_t depth);

    const FilterRect32& Bounds() const { return bounds_; }
    int32_t Depth() const { return depth_; }
    bool Writable() const { return output_ || storage_; }
    bool Temporary() const { return storage_ != nullptr; }

    FilterResult Read(FilterRect32& rect, const PixelMemory& memory);
    FilterResult Write(FilterRect32& rect, const PixelMemory& memory);
    // Resamples the port into rect of the destination space, where scaling maps its
    // sourceRect (port coordinates) onto its destinationRect. Each destination pixel is the
    // mean of the source pixels under it (a box filter); where it covers less than one source
    // pixel, the source pixel its top-left corner lies in (nearest). Coordinates beyond
    // ±kCoordinateLimit are refused.
    FilterResult ReadScaled(FilterRect32& rect, const FilterScalingInfo& scaling, const PixelMemory& memory);

    static constexpr int32_t kCoordinateLimit = 1 << 30;
    // Not empty and within ±kCoordinateLimit.
    static bool Usable(const FilterRect32& rect);

private:
    // Source pixels [begin, end) under one destination row or column.
    using Footprint = ScaledRead::Span;
    // The destination coordinates whose footprints are not empty: [first, last).
    struct Covered {
        size_t first = 0;
        size_t last = 0;
    };

    std::optional<FilterRect32> Clip(const FilterRect32& rect) const;
    // Makes the samples of part (port coordinates) current before they are read.
    void PrepareRead(const FilterRect32& part);
    const uint8_t* Sample(int64_t row, int64_t column) const;
    // The copy from the port's samples into memory; kept from the last read, as a plug-in
    // reads every tile into memory of the same layout.
    const SampleCopy& ReadCopy(const PixelMemory& memory);
    static std::vector<Footprint> Footprints(int32_t first, int32_t last, int32_t toStart, int32_t toEnd,
                                             int32_t fromStart, int32_t fromEnd, int32_t low, int32_t high);
    static Covered CoveredOf(const std::vector<Footprint>& footprints);
    // The covered footprints, relative to origin.
    static std::vector<ScaledRead::Span> Local(const std::vector<Footprint>& footprints, const Covered& covered,
                                               int64_t origin);

    FilterRect32 bounds_;
    int32_t depth_;
    std::unique_ptr<Document> storage_;
    OutputDocument* output_ = nullptr;
    SourceImage source_;
    int32_t plane_;
    std::optional<SampleCopy> readCopy_;
};

}  // namespace FilterHost
