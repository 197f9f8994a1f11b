/*
 * Copies a requested area out of a source image into the caller's buffer. The constructor prepares
 * what is the same for every row: the fill and dummy samples and the map from area columns to
 * source columns. Read then finds each source row, copies whole runs of pixels where it can and
 * leaves the rest to ReadPixels. Source, request and layout are held by reference and must outlive
 * the reader.
 */
#include "FilterHost/AdvanceState/AreaReader.h"

#include <algorithm>
#include <cstring>

namespace FilterHost {

AreaReader::AreaReader(const SourceImage& source, const PixelRequest& request, const AreaLayout& layout,
                       int32_t dummyValue)
    : source_(source), request_(request), layout_(layout) {
    // A negative padding is not a sample value, so fill_ then keeps its zero bytes.
    if (request.padding >= 0)
        SourceImage::Fill(source.depth, request.padding, fill_);
    SourceImage::Fill(source.depth, dummyValue, dummy_);
    MapColumns();
}

void AreaReader::MapColumns() {
    columns_.resize(size_t(layout_.width));
    for (int32_t column = 0; column < layout_.width; ++column) {
        // At rate 2 with left = 3, columns 0 and 1 sample source columns 6 and 8.
        int64_t x = PixelRequest::SourceOf(int64_t(request_.rect.left) + column, request_.rate);
        if (x < 0 || x >= source_.width)
            x = request_.padding == FILTER_PAD_EDGE ? std::clamp<int64_t>(x, 0, source_.width - 1) : -1;
        columns_[size_t(column)] = x;
    }
}

const uint8_t* AreaReader::SourceRow(int32_t row) const {
    int64_t y = PixelRequest::SourceOf(int64_t(request_.rect.top) + row, request_.rate);
    if (y < 0 || y >= source_.height) {
        if (request_.padding != FILTER_PAD_EDGE)
            return nullptr;
        y = std::clamp<int64_t>(y, 0, source_.height - 1);
    }
    return source_.Pixel(y, 0);
}

bool AreaReader::CopiesRows() const {
    // Under these conditions an area pixel has the same bytes as a source pixel, which is what
    // lets Read use one memcpy.
    return request_.rate == FILTER_FIXED_ONE && !request_.Planar() && request_.preDummy == 0 &&
           request_.postDummy == 0 && request_.loPlane == 0 && request_.hiPlane == source_.planes - 1;
}

void AreaReader::Read(uint8_t* area) {
    const size_t pixelBytes = source_.PixelBytes();
    // Area columns whose source pixels lie inside the source, when rows are copied whole.
    int32_t insideFrom = 0;
    int32_t insideTo = 0;
    if (CopiesRows()) {
        // With left = -2, an area 10 wide and a source 5 wide, columns 2 to 6 are copied from
        // pixels 0 to 4, and ReadPixels pads 0 to 1 and 7 to 9. The lower bound insideFrom keeps
        // the range from turning negative.
        insideFrom = std::clamp(-request_.rect.left, 0, layout_.width);
        insideTo = std::clamp(source_.width - request_.rect.left, insideFrom, layout_.width);
    }
    for (int32_t row = 0; row < layout_.height; ++row) {
        const uint8_t* sourceRow = SourceRow(row);
        uint8_t* areaRow = area + size_t(row) * layout_.rowBytes;
        if (sourceRow && insideTo > insideFrom) {
            std::memcpy(areaRow + size_t(insideFrom) * pixelBytes,
                        sourceRow + size_t(request_.rect.left + insideFrom) * pixelBytes,
                        size_t(insideTo - insideFrom) * pixelBytes);
            ReadPixels(sourceRow, areaRow, 0, insideFrom);
            ReadPixels(sourceRow, areaRow, insideTo, layout_.width);
        } else {
            ReadPixels(sourceRow, areaRow, 0, layout_.width);
        }
    }
}

void AreaReader::ReadPixels(const uint8_t* sourceRow, uint8_t* areaRow, int32_t from, int32_t to) const {
    const size_t sampleBytes = source_.SampleBytes();
    const size_t pixelBytes = source_.PixelBytes();
    for (int32_t column = from; column < to; ++column) {
        const int64_t x = columns_[size_t(column)];
        const uint8_t* pixel = sourceRow && x >= 0 ? sourceRow + size_t(x) * pixelBytes : nullptr;
        uint8_t* target = areaRow + size_t(column) * layout_.columnBytes;
        for (int32_t plane = 0; plane < layout_.planes; ++plane) {
            const int64_t sourcePlane = int64_t(request_.loPlane) + plane - request_.preDummy;
            // With preDummy 1 and planes 0..2, area plane 0 is a dummy, 1 to 3 are real and 4 is a
            // dummy again. Dummies are decided before padding, so they keep their value outside
            // the source too.
            const bool dummy =
                plane < request_.preDummy || sourcePlane > request_.hiPlane || sourcePlane >= source_.planes;
            const uint8_t* sample = dummy ? dummy_ : pixel ? pixel + size_t(sourcePlane) * sampleBytes : fill_;
            std::memcpy(target + size_t(plane) * layout_.planeBytes, sample, sampleBytes);
        }
    }
}

}  // namespace FilterHost
