#pragma once

#include "FilterAPI/FilterServices.h"
#include "OVHostPS/Memory/BufferHolder.h"
#include "OVHostPS/Rect.h"

#include <cstdint>

namespace OV::Host::PS {

struct PixelCall;

// Pixels in host memory (a view of the record's delivered data) or in private storage.
// The sample of plane p at (y, x) lies at data + (y - top) * rowBytes + (x - left) * colBytes
// + p * planeBytes. Interleaved: planeBytes = depth / 8, colBytes = planes * depth / 8.
// Planar (colBytes < planeBytes): colBytes = depth / 8, rowBytes = width * depth / 8,
// planeBytes = width * height * depth / 8. An empty rect holds no samples and no data.
class ImageBuffer {
public:
    // Storage from the call's buffer services, host lock and memory pool.
    explicit ImageBuffer(const PixelCall& call);
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Releases the storage and clears the pixel map and imageBounds.
    void Reset();
    // New private storage for rect in mode at the call's scale; planes < 0 means the mode's
    // colour channels plus the layer's transparency when it has one or the effect wants one.
    // Raises std::bad_alloc when the size cannot be had.
    void AllocatePrivate(const PixelCall& call, const Rect& rect, int32_t mode, int32_t planes, bool planar);
    // New private storage over rect shaped like source (which may be this buffer).
    void AllocateLike(const ImageBuffer& source, const Rect& rect);
    // Moves to rect, keeping the samples the old and new rects share.
    void Resize(const Rect& rect);
    // Copies the samples of the rects' intersection from source.
    void CopyOverlap(const ImageBuffer& source);
    // Zeroes every sample inside rect.
    void ClearRect(const Rect& rect);
    // A view of source restricted to rect.
    void SubView(const ImageBuffer& source, const Rect& rect);
    // Views of the call's delivered input, output and mask data over rect.
    void WrapInput(const PixelCall& call, const Rect& rect);
    void WrapOutput(const PixelCall& call, const Rect& rect);
    void WrapMask(const PixelCall& call, const Rect& rect);
    // One row of Width() pixels between an interleaved row and a planar row of this buffer.
    void ScatterRow(const void* interleavedRow, void* planarRow) const;
    void GatherRow(const void* planarRow, void* interleavedRow) const;
    // The planes after converting to mode while keeping the extra planes.
    int32_t PlanesInMode(int32_t mode) const;

    Rect GetRect() const { return pixelMap.bounds; }
    int32_t Width() const { return GetRect().Width(); }
    int32_t Height() const { return GetRect().Height(); }
    int32_t ImageMode() const { return pixelMap.imageMode; }
    bool IsPlanar() const { return pixelMap.colBytes < pixelMap.planeBytes; }
    void* Data() const { return pixelMap.baseAddr; }
    uint8_t* SampleAt(int32_t row, int32_t column, int32_t plane) const;

    FilterPixelMap pixelMap;
    Rect imageBounds;
    BufferHolder storage;
    float scale = 1.0f;
    int32_t depth = 8;
    int32_t planes = 3;
    bool hasTransparency = false;

private:
    // Empty, with storage bound as holder's is.
    explicit ImageBuffer(const BufferHolder& holder);

    void LayOut(const Rect& wanted, int32_t mode, bool planar);
    void Wrap(const PixelCall& call, const Rect& rect, void* data, int32_t rowBytes, int32_t loPlane, int32_t hiPlane,
              int32_t preDummies, int32_t postDummies, int32_t colBytes, int32_t planeBytes);
    void SetView(const Rect& rect, void* data);
};

}  // namespace OV::Host::PS
