/*
 * Moves one channel's samples between a document and the plug-in's memory. Reads go through
 * source_, whichever constructor filled it, while writes go to the output document or to storage_.
 * Read and Write cut the caller's rectangle with Clip, transfer the overlap and hand it back in
 * the rectangle. ReadScaled instead works out, per row and per column, which source pixels lie
 * under each destination pixel and leaves out those beyond the bounds. PrepareRead has to run
 * before samples are fetched, because an output port's pixels are made current only on request.
 */
#include "FilterHost/Suites/ChannelPort.h"

#include "FilterHost/AdvanceState/AreaLayout.h"
#include "FilterHost/AdvanceState/AreaWriter.h"
#include "FilterHost/AdvanceState/PixelRequest.h"
#include "FilterHost/Documents/CacheLines.h"
#include "FilterHost/Documents/SampleCopy.h"
#include "FilterHost/Suites/ScaledRead.h"

#include <algorithm>
#include <cstring>

namespace FilterHost {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero; divisor must be
// positive. FloorDiv(-1, 4) is -((1 + 3) / 4) = -1, not 0, so footprints keep the same pattern on
// both sides of the origin.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

bool ChannelPort::Usable(const FilterRect32& rect) {
    // The limit of 2^30 keeps the products in Footprints within 2^31 × 2^31 = 2^62, which int64_t
    // holds.
    const auto within = [](int32_t v) { return v >= -kCoordinateLimit && v <= kCoordinateLimit; };
    return rect.bottom > rect.top && rect.right > rect.left && within(rect.top) && within(rect.left) &&
           within(rect.bottom) && within(rect.right);
}

ChannelPort::ChannelPort(const SourceImage& source, int32_t plane)
    : bounds_{0, 0, source.height, source.width}, depth_(source.depth), source_(source), plane_(plane) {}

// The output's storage stays in place for the run; an empty area prepares no pixels.
ChannelPort::ChannelPort(OutputDocument& output, int32_t plane)
    : ChannelPort(SourceImage::Of(output.Prepare(FilterRect32{})), plane) {
    output_ = &output;
}

ChannelPort::ChannelPort(const FilterRect32& bounds, int32_t depth)
    : bounds_(bounds), depth_(depth), storage_(std::make_unique<Document>()), plane_(0) {
    storage_->width = bounds.right - bounds.left;
    storage_->height = bounds.bottom - bounds.top;
    storage_->depth = depth;
    storage_->colorPlanes = 1;
    storage_->pixels.resize(storage_->RowBytes() * size_t(storage_->height));
    // Taken once the size and the pixels are final, since reads go through source_ while writes go
    // to storage_.
    source_ = SourceImage::Of(*storage_);
}

std::optional<FilterRect32> ChannelPort::Clip(const FilterRect32& rect) const {
    const FilterRect32 part{std::max(rect.top, bounds_.top), std::max(rect.left, bounds_.left),
                            std::min(rect.bottom, bounds_.bottom), std::min(rect.right, bounds_.right)};
    // A rectangle that only touches the bounds has no part inside: one ending at row 10 against
    // bounds starting at row 10 gives top = bottom = 10.
    if (part.bottom <= part.top || part.right <= part.left)
        return std::nullopt;
    return part;
}

void ChannelPort::PrepareRead(const FilterRect32& part) {
    if (output_)
        output_->Prepare(part);
}

// Takes off the port's origin and steps to the plane inside the pixel: with bounds_.top 10, row 12
// is image row 2.
const uint8_t* ChannelPort::Sample(int64_t row, int64_t column) const {
    return source_.Pixel(row - bounds_.top, column - bounds_.left) + size_t(plane_) * source_.SampleBytes();
}

// Builds a new copy when the pixel step, column step or sample size differs from the last read;
// the reference holds until the next rebuild.
const SampleCopy& ChannelPort::ReadCopy(const PixelMemory& memory) {
    if (!readCopy_ || !readCopy_->Moves(source_.PixelBytes(), memory.columnBytes, memory.SampleBytes()))
        readCopy_.emplace(source_.PixelBytes(), memory.columnBytes, memory.SampleBytes());
    return *readCopy_;
}

FilterResult ChannelPort::Read(FilterRect32& rect, const PixelMemory& memory) {
    const auto part = Clip(rect);
    if (!part || memory.depth != depth_)
        return FILTER_ERR_PARAM;
    PrepareRead(*part);
    const size_t width = size_t(part->right - part->left);
    const SampleCopy& copy = ReadCopy(memory);
    for (int32_t y = part->top; y < part->bottom; ++y) {
        // The check keeps the prefetch inside part, so no address is formed for a row past its
        // bottom.
        if (y + CacheLines::kRowsAhead < part->bottom)
            CacheLines::Prefetch(Sample(y + CacheLines::kRowsAhead, part->left), width * source_.PixelBytes());
        // Memory offsets count from the caller's rect, not from part: with rect.top -5 and
        // part->top 0, the first row lands in memory row 5. So rect may be overwritten only after
        // the loop.
        copy.Run(Sample(y, part->left), memory.At(y - rect.top, part->left - rect.left), width);
    }
    rect = *part;
    return FILTER_OK;
}

FilterResult ChannelPort::Write(FilterRect32& rect, const PixelMemory& memory) {
    const auto part = Clip(rect);
    if (!part || !Writable() || memory.depth != depth_)
        return FILTER_ERR_PARAM;
    PixelRequest request;
    // The request counts from the document's first pixel, so the port's origin is taken off.
    request.rect = {part->top - bounds_.top, part->left - bounds_.left, part->bottom - bounds_.top,
                    part->right - bounds_.left};
    request.loPlane = request.hiPlane = plane_;
    // Samples that are not next to each other are taken one by one, as from a planar area.
    if (memory.columnBytes != memory.SampleBytes())
        request.layout = FILTER_LAYOUT_PLANAR;
    AreaLayout layout;
    layout.width = request.Width();
    layout.height = request.Height();
    layout.planes = 1;
    layout.sampleBytes = memory.SampleBytes();
    layout.rowBytes = memory.rowBytes;
    layout.columnBytes = memory.columnBytes;
    layout.planeBytes = memory.SampleBytes();
    // A temporary port has no separate original, so its storage serves as both target and
    // original.
    Document& target = output_ ? output_->Prepare(*part) : *storage_;
    const Document& original = output_ ? output_->Original() : *storage_;
    AreaWriter(target, original).Write(request, layout, memory.At(part->top - rect.top, part->left - rect.left));
    rect = *part;
    return FILTER_OK;
}

// Maps each destination coordinate d in [first, last) to source pixels and cuts them to [low,
// high). Shrinking 10 pixels to 4, d = 1 gives floor(10 / 4) = 2 and floor(20 / 4) = 5, so [2, 5).
// Enlarging 2 to 4, d = 0 gives 0 and 0, which begin + 1 widens to [0, 1). toSize must be
// positive; ReadScaled ensures it with Usable.
std::vector<ChannelPort::Footprint> ChannelPort::Footprints(int32_t first, int32_t last, int32_t toStart, int32_t toEnd,
                                                            int32_t fromStart, int32_t fromEnd, int32_t low,
                                                            int32_t high) {
    const int64_t toSize = int64_t(toEnd) - toStart;
    const int64_t fromSize = int64_t(fromEnd) - fromStart;
    std::vector<Footprint> footprints;
    footprints.reserve(size_t(int64_t(last) - first));
    for (int64_t d = first; d < last; ++d) {
        const int64_t begin = fromStart + FloorDiv((d - toStart) * fromSize, toSize);
        const int64_t end = std::max(fromStart + FloorDiv((d + 1 - toStart) * fromSize, toSize), begin + 1);
        // A footprint wholly outside gets begin at or past end: [2, 5) with low 6 becomes begin 6,
        // end 5.
        footprints.push_back({std::max<int64_t>(begin, low), std::min<int64_t>(end, high)});
    }
    return footprints;
}

// Begins and ends never decrease along the list, so the covered footprints form one run and the
// first empty one after it ends the search. With none covered, first and last both equal the
// list's size.
ChannelPort::Covered ChannelPort::CoveredOf(const std::vector<Footprint>& footprints) {
    const auto covered = [](const Footprint& footprint) { return !footprint.Empty(); };
    const auto first = std::find_if(footprints.begin(), footprints.end(), covered);
    const auto last =
        std::find_if(first, footprints.end(), [](const Footprint& footprint) { return footprint.Empty(); });
    return {size_t(first - footprints.begin()), size_t(last - footprints.begin())};
}

std::vector<ScaledRead::Span> ChannelPort::Local(const std::vector<Footprint>& footprints, const Covered& covered,
                                                 int64_t origin) {
    std::vector<ScaledRead::Span> spans(footprints.begin() + ptrdiff_t(covered.first),
                                        footprints.begin() + ptrdiff_t(covered.last));
    for (ScaledRead::Span& span : spans)
        span = {span.begin - origin, span.end - origin};
    return spans;
}

FilterResult ChannelPort::ReadScaled(FilterRect32& rect, const FilterScalingInfo& scaling, const PixelMemory& memory) {
    const FilterRect32& from = scaling.sourceRect;
    const FilterRect32& to = scaling.destinationRect;
    if (!Usable(rect) || !Usable(from) || !Usable(to))
        return FILTER_ERR_PARAM;
    const auto rows =
        Footprints(rect.top, rect.bottom, to.top, to.bottom, from.top, from.bottom, bounds_.top, bounds_.bottom);
    const auto columns =
        Footprints(rect.left, rect.right, to.left, to.right, from.left, from.right, bounds_.left, bounds_.right);
    const Covered coveredRows = CoveredOf(rows);
    const Covered coveredColumns = CoveredOf(columns);
    if (coveredRows.first == coveredRows.last || coveredColumns.first == coveredColumns.last)
        return FILTER_ERR_PARAM;
    // The first covered footprint has the lowest begin and the last the highest end, so these four
    // values enclose all the source pixels needed.
    PrepareRead({int32_t(rows[coveredRows.first].begin), int32_t(columns[coveredColumns.first].begin),
                 int32_t(rows[coveredRows.last - 1].end), int32_t(columns[coveredColumns.last - 1].end)});
    const ScaledRead read(source_, plane_, Local(rows, coveredRows, bounds_.top),
                          Local(columns, coveredColumns, bounds_.left));
    read.Run({memory.At(int64_t(coveredRows.first), int64_t(coveredColumns.first)), memory.rowBytes, memory.columnBytes,
              memory.depth});
    // Indexes become destination coordinates again: with rect.top 20 and rows [1, 3) covered, the
    // reported rows are 21 to 23.
    rect = {rect.top + int32_t(coveredRows.first), rect.left + int32_t(coveredColumns.first),
            rect.top + int32_t(coveredRows.last), rect.left + int32_t(coveredColumns.last)};
    return FILTER_OK;
}

}  // namespace FilterHost
