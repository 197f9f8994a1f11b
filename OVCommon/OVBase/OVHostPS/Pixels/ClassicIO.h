#pragma once

#include "OVHostPS/Pixels/PixelCall.h"
#include "OVHostPS/Rect.h"

#include <cstdint>

namespace OV::Host::PS {

class ImageBuffer;

// Pixel access through the filter record's request-and-advance protocol: a view of the
// delivered data where the buffer can take the document's form as it is, else row by row
// with conversion.
class ClassicIO {
public:
    explicit ClassicIO(const PixelCall& call);

    // Acquire's classic path: buffer gets rect of source (0 the image, 1 the selection) in
    // workingMode. Planes the image does not have read as the largest sample.
    void Acquire(ImageBuffer& buffer, int32_t source, const Rect& rect, int32_t workingMode, int32_t planes,
                 int32_t firstPlane, bool direct);
    // Writes out into the document's planes from firstPlane on, one row per advance. The last
    // row reaches the document at the next advance.
    void WriteBack(const ImageBuffer& out, int32_t firstPlane);

private:
    void AcquireView(ImageBuffer& buffer, const Rect& rect, int32_t workingMode, int32_t planes, int32_t firstPlane);
    void AcquirePlanes(ImageBuffer& buffer, int32_t firstPlane);
    void AcquireRows(ImageBuffer& buffer, int32_t firstPlane);
    const uint8_t* AdvanceInputRow(const Rect& rect, int32_t y);
    uint8_t* AdvanceOutputRow(const Rect& rect, int32_t y);
    bool SameColorSpace(const ImageBuffer& buffer) const;
    int32_t PlanesFrom(int32_t firstPlane) const;

    PixelCall call_;
};

}  // namespace OV::Host::PS
