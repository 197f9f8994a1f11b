#include "OVHostPS/Pixels/ImageBuffer.h"

#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/PixelCall.h"
#include "OVHostPS/RectMath.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace OV::Host::PS {

namespace {

FilterPixelMap EmptyPixelMap() {
    FilterPixelMap map{};
    map.version = FILTER_PIXEL_MAP_VERSION;
    return map;
}

bool IsTransparencyCase(int16_t filterCase) {
    return filterCase >= FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION &&
           filterCase <= FILTER_CASE_PROTECTED_TRANSPARENCY_WITH_SELECTION;
}

// While the dialog runs a high-depth document is shown through its 8-bit mode.
int32_t RecordedMode(const PixelCall& call) {
    const int32_t mode = call.record->imageMode;
    return call.inDialog ? ImageModes::EightBitCounterpart(mode) : mode;
}

// A byte count of the pixel map, which holds signed 32-bit values.
int32_t CheckedBytes(uint64_t bytes) {
    // Oversized strides are reported as a failed allocation instead of wrapping round to a
    // negative value.
    if (bytes > uint64_t(INT32_MAX))
        throw std::bad_alloc();
    return int32_t(bytes);
}

template <class Sample>
void MoveSamples(const uint8_t* from, int32_t fromColumn, int32_t fromPlane, uint8_t* to, int32_t toColumn,
                 int32_t toPlane, int32_t width, int32_t planes) {
    // The sample type only supplies a size. Copying with memcpy keeps this valid for rows that are
    // not aligned for that type.
    for (int32_t p = 0; p < planes; ++p)
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(to + size_t(x) * size_t(toColumn) + size_t(p) * size_t(toPlane),
                        from + size_t(x) * size_t(fromColumn) + size_t(p) * size_t(fromPlane), sizeof(Sample));
}

// One row of samples between two layouts, sample by sample, for depths 8, 16 and 32.
void MoveRow(int32_t depth, const void* from, int32_t fromColumn, int32_t fromPlane, void* to, int32_t toColumn,
             int32_t toPlane, int32_t width, int32_t planes) {
    const auto* source = static_cast<const uint8_t*>(from);
    auto* target = static_cast<uint8_t*>(to);
    if (depth == 8)
        MoveSamples<uint8_t>(source, fromColumn, fromPlane, target, toColumn, toPlane, width, planes);
    else if (depth == 16)
        MoveSamples<uint16_t>(source, fromColumn, fromPlane, target, toColumn, toPlane, width, planes);
    else if (depth == 32)
        MoveSamples<float>(source, fromColumn, fromPlane, target, toColumn, toPlane, width, planes);
}

}  // namespace

ImageBuffer::ImageBuffer(const PixelCall& call)
    : pixelMap(EmptyPixelMap()), storage(call.record ? call.record->bufferProcs : nullptr, *call.lock, call.pool) {}

ImageBuffer::ImageBuffer(const BufferHolder& holder)
    : pixelMap(EmptyPixelMap()), storage(BufferHolder::BoundLike(holder)) {}

void ImageBuffer::Reset() {
    // The scale is deliberately not reset here: Wrap and WrapMask call this first and then still
    // use it to compute imageBounds.
    storage.Release();
    pixelMap = EmptyPixelMap();
    imageBounds = {};
}

uint8_t* ImageBuffer::SampleAt(int32_t row, int32_t column, int32_t plane) const {
    // For 3 interleaved 8-bit planes and a width of 10, the sample 2 rows down, 4 columns in, in
    // plane 1 lies at 2 * 30 + 4 * 3 + 1 = 73 bytes. No bounds are checked, so callers intersect
    // their rectangles first.
    const Rect rect = GetRect();
    return static_cast<uint8_t*>(pixelMap.baseAddr) + ptrdiff_t(row - rect.top) * pixelMap.rowBytes +
           ptrdiff_t(column - rect.left) * pixelMap.colBytes + ptrdiff_t(plane) * pixelMap.planeBytes;
}

// Reads depth and planes, so both must be set before the call.
void ImageBuffer::LayOut(const Rect& wanted, int32_t mode, bool planar) {
    // Replacing an empty rectangle keeps a negative width or height from becoming a huge unsigned
    // number below.
    const Rect rect = wanted.IsEmpty() ? Rect() : wanted;
    const uint64_t sampleBytes = uint64_t(depth / 8);
    const uint64_t width = uint64_t(rect.Width());
    const uint64_t height = uint64_t(rect.Height());
    pixelMap = EmptyPixelMap();
    pixelMap.bounds = rect;
    pixelMap.imageMode = mode;
    uint64_t size;
    // For 100 by 50 pixels, 4 planes and 16 bits, the planar strides are 2 per column, 200 per row
    // and 10000 per plane; interleaved they are 8, 800 and 2. Both need 40000 bytes. The total is
    // kept in 64 bits, because only the strides have to fit the pixel map.
    if (planar) {
        pixelMap.colBytes = CheckedBytes(sampleBytes);
        pixelMap.rowBytes = CheckedBytes(width * sampleBytes);
        pixelMap.planeBytes = CheckedBytes(width * height * sampleBytes);
        size = uint64_t(planes) * uint64_t(pixelMap.planeBytes);
    } else {
        pixelMap.planeBytes = CheckedBytes(sampleBytes);
        pixelMap.colBytes = CheckedBytes(uint64_t(planes) * sampleBytes);
        pixelMap.rowBytes = CheckedBytes(width * uint64_t(pixelMap.colBytes));
        size = height * uint64_t(pixelMap.rowBytes);
    }
    storage.Allocate(size);
    pixelMap.baseAddr = storage.Address();
}

void ImageBuffer::AllocatePrivate(const PixelCall& call, const Rect& rect, int32_t mode, int32_t wantedPlanes,
                                  bool planar) {
    storage.Release();
    const FilterRecord* record = call.record;
    depth = ImageModes::BitsPerSample(mode);
    hasTransparency = false;
    planes = wantedPlanes;
    if (planes < 0) {
        planes = ImageModes::ColorChannels(mode, record ? record->planes : 0);
        hasTransparency = (record && IsTransparencyCase(record->filterCase)) || call.wantsTransparency;
        if (hasTransparency)
            ++planes;
    }
    scale = call.scale;
    LayOut(rect, mode, planar);
    imageBounds = GetRect();
}

void ImageBuffer::AllocateLike(const ImageBuffer& source, const Rect& rect) {
    // These values are copied out before storage and pixel map are replaced, because LayOut clears
    // the map they come from if source is this very buffer.
    const int32_t mode = source.ImageMode();
    const bool planar = source.IsPlanar();
    const Rect bounds = source.imageBounds;
    depth = source.depth;
    planes = source.planes;
    hasTransparency = source.hasTransparency;
    scale = source.scale;
    storage.Release();
    LayOut(rect, mode, planar);
    imageBounds = bounds;
}

void ImageBuffer::Resize(const Rect& rect) {
    if (rect == GetRect())
        return;
    ImageBuffer resized(storage);
    resized.AllocateLike(*this, rect);
    resized.CopyOverlap(*this);
    std::swap(pixelMap, resized.pixelMap);
    storage.SwapStorage(resized.storage);
}

void ImageBuffer::CopyOverlap(const ImageBuffer& source) {
    const Rect common = RectMath::Intersect(GetRect(), source.GetRect());
    if (common.IsEmpty())
        return;
    const auto width = size_t(common.Width());
    const bool planar = IsPlanar() && source.IsPlanar();
    const int32_t copiedPlanes = planar ? std::min(planes, source.planes) : 1;
    const bool wholeRows = !IsPlanar() && !source.IsPlanar() && pixelMap.colBytes == source.pixelMap.colBytes;
    const auto columnBytes = size_t(std::min(pixelMap.colBytes, source.pixelMap.colBytes));
    for (int32_t p = 0; p < copiedPlanes; ++p) {
        for (int32_t y = common.top; y < common.bottom; ++y) {
            uint8_t* to = SampleAt(y, common.left, p);
            const uint8_t* from = source.SampleAt(y, common.left, p);
            if (planar || wholeRows) {
                std::memcpy(to, from, width * columnBytes);
                continue;
            }
            for (size_t x = 0; x < width; ++x)
                std::memcpy(to + x * size_t(pixelMap.colBytes), from + x * size_t(source.pixelMap.colBytes),
                            columnBytes);
        }
    }
}

void ImageBuffer::ClearRect(const Rect& rect) {
    const Rect cleared = RectMath::Intersect(GetRect(), rect);
    if (cleared.IsEmpty())
        return;
    const int32_t clearedPlanes = IsPlanar() ? planes : 1;
    const size_t rowLength = size_t(cleared.Width()) * size_t(pixelMap.colBytes);
    for (int32_t p = 0; p < clearedPlanes; ++p)
        for (int32_t y = cleared.top; y < cleared.bottom; ++y)
            std::memset(SampleAt(y, cleared.left, p), 0, rowLength);
}

void ImageBuffer::SetView(const Rect& rect, void* data) {
    // An empty view gets a null address but keeps its strides and mode.
    if (rect.IsEmpty()) {
        pixelMap.bounds = Rect();
        pixelMap.baseAddr = nullptr;
        return;
    }
    pixelMap.bounds = rect;
    pixelMap.baseAddr = data;
}

void ImageBuffer::SubView(const ImageBuffer& source, const Rect& rect) {
    assert(&source != this && "a buffer cannot view itself");
    storage.Release();
    const Rect view = RectMath::Intersect(rect, source.GetRect());
    pixelMap = source.pixelMap;
    SetView(view, view.IsEmpty() ? nullptr : source.SampleAt(view.top, view.left, 0));
    imageBounds = source.imageBounds;
    scale = source.scale;
    depth = source.depth;
    planes = source.planes;
    hasTransparency = source.hasTransparency;
}

void ImageBuffer::Wrap(const PixelCall& call, const Rect& rect, void* data, int32_t rowBytes, int32_t loPlane,
                       int32_t hiPlane, int32_t preDummies, int32_t postDummies, int32_t colBytes, int32_t planeBytes) {
    const FilterRecord* record = call.record;
    Reset();
    depth = call.Depth();
    hasTransparency = IsTransparencyCase(record->filterCase);
    planes = hiPlane - loPlane + 1;
    if (record->supportsDummyChannels) {
        planes += preDummies + postDummies;
        if (call.wantsTransparency)
            hasTransparency = true;
    }
    pixelMap.imageMode = RecordedMode(call);
    pixelMap.rowBytes = rowBytes;
    pixelMap.planeBytes = depth / 8;
    pixelMap.colBytes = pixelMap.planeBytes * planes;
    if (record->supportsAlternateLayouts && record->wantLayout != FILTER_LAYOUT_INTERLEAVED) {
        if (planeBytes > 0)
            pixelMap.planeBytes = planeBytes;
        if (colBytes > 0)
            pixelMap.colBytes = colBytes;
    }
    SetView(rect, data);
    imageBounds = RectMath::Multiply(call.FilterRect(), scale);
}

void ImageBuffer::WrapInput(const PixelCall& call, const Rect& rect) {
    const FilterRecord& r = *call.record;
    Wrap(call, rect, r.inData, r.inRowBytes, r.inLoPlane, r.inHiPlane, r.inPreDummyPlanes, r.inPostDummyPlanes,
         r.inColumnBytes, r.inPlaneBytes);
}

void ImageBuffer::WrapOutput(const PixelCall& call, const Rect& rect) {
    const FilterRecord& r = *call.record;
    Wrap(call, rect, r.outData, r.outRowBytes, r.outLoPlane, r.outHiPlane, r.outPreDummyPlanes, r.outPostDummyPlanes,
         r.outColumnBytes, r.outPlaneBytes);
}

void ImageBuffer::WrapMask(const PixelCall& call, const Rect& rect) {
    const FilterRecord& r = *call.record;
    Reset();
    depth = 8;
    planes = 1;
    hasTransparency = false;
    pixelMap.imageMode = RecordedMode(call);
    pixelMap.rowBytes = r.maskRowBytes;
    pixelMap.colBytes = 1;
    pixelMap.planeBytes = 1;
    SetView(rect, r.maskData);
    imageBounds = RectMath::Multiply(call.FilterRect(), scale);
}

void ImageBuffer::ScatterRow(const void* interleavedRow, void* planarRow) const {
    const int32_t sampleBytes = depth / 8;
    // planarRow must point at the row's first sample in plane 0; the other planes are reached
    // through planeBytes. With 4 planes at 16 bits, pixel 5 of plane 2 is read from byte 5 * 8 + 2
    // * 2 = 44 of the interleaved row.
    MoveRow(depth, interleavedRow, planes * sampleBytes, sampleBytes, planarRow, pixelMap.colBytes, pixelMap.planeBytes,
            Width(), planes);
}

void ImageBuffer::GatherRow(const void* planarRow, void* interleavedRow) const {
    const int32_t sampleBytes = depth / 8;
    // The reverse of ScatterRow, with the two pairs of strides exchanged; interleavedRow needs
    // room for Width() * planes samples.
    MoveRow(depth, planarRow, pixelMap.colBytes, pixelMap.planeBytes, interleavedRow, planes * sampleBytes, sampleBytes,
            Width(), planes);
}

int32_t ImageBuffer::PlanesInMode(int32_t mode) const {
    // Planes beyond the colour channels, such as transparency, are carried over: 5 planes in a
    // mode with four colour channels become 4 in one with three.
    return planes - ImageModes::ColorChannels(ImageMode(), 0) + ImageModes::ColorChannels(mode, 0);
}

}  // namespace OV::Host::PS
