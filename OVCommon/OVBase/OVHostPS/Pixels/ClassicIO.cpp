#include "OVHostPS/Pixels/ClassicIO.h"

#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/ConvertedTile.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/Pixels/SampleFill.h"

#include <algorithm>
#include <vector>

namespace OV::Host::PS {

namespace {

constexpr int16_t kOpaqueDummy = 255;

bool IsTransparencyCase(int16_t filterCase) {
    return filterCase >= FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION &&
           filterCase <= FILTER_CASE_PROTECTED_TRANSPARENCY_WITH_SELECTION;
}

size_t RowBytes(int32_t width, int32_t channels, int32_t depth) {
    // A negative channel count is clamped to zero, since the cast to size_t would otherwise make
    // it a huge size.
    return size_t(width) * size_t(std::max(channels, 0)) * size_t(depth / 8);
}

}  // namespace

ClassicIO::ClassicIO(const PixelCall& call) : call_(call) {}

bool ClassicIO::SameColorSpace(const ImageBuffer& buffer) const {
    return ImageModes::ColorSpace(call_.record->imageMode) == ImageModes::ColorSpace(buffer.ImageMode());
}

// The image's planes from firstPlane on.
int32_t ClassicIO::PlanesFrom(int32_t firstPlane) const { return std::max(call_.record->planes - firstPlane, 0); }

const uint8_t* ClassicIO::AdvanceInputRow(const Rect& rect, int32_t y) {
    call_.SetInRect({y, rect.left, y + 1, rect.right});
    call_.Advance();
    if (!call_.record->inData)
        call_.Fail(FILTER_ERR_HOST_CAPABILITY);
    return static_cast<const uint8_t*>(call_.record->inData);
}

uint8_t* ClassicIO::AdvanceOutputRow(const Rect& rect, int32_t y) {
    call_.SetOutRect({y, rect.left, y + 1, rect.right});
    call_.Advance();
    if (!call_.record->outData)
        call_.Fail(FILTER_ERR_HOST_CAPABILITY);
    return static_cast<uint8_t*>(call_.record->outData);
}

void ClassicIO::Acquire(ImageBuffer& buffer, int32_t source, const Rect& rect, int32_t workingMode, int32_t planes,
                        int32_t firstPlane, bool direct) {
    FilterRecord& record = *call_.record;
    if (source == 1) {
        call_.SetMaskRect(rect);
        call_.Advance();
        buffer.WrapMask(call_, call_.MaskRect());
        return;
    }
    record.wantLayout = FILTER_LAYOUT_INTERLEAVED;
    const bool viewable = !call_.wantsPlanar || record.supportsAlternateLayouts;
    if (direct && record.imageMode == workingMode && viewable)
        return AcquireView(buffer, rect, workingMode, planes, firstPlane);
    buffer.AllocatePrivate(call_, rect, workingMode, planes, call_.wantsPlanar);
    if (buffer.IsPlanar() && SameColorSpace(buffer))
        AcquirePlanes(buffer, firstPlane);
    else
        AcquireRows(buffer, firstPlane);
    call_.ClearPending();
}

void ClassicIO::AcquireView(ImageBuffer& buffer, const Rect& rect, int32_t workingMode, int32_t planes,
                            int32_t firstPlane) {
    FilterRecord& record = *call_.record;
    if (call_.wantsPlanar)
        record.wantLayout = FILTER_LAYOUT_PLANAR;
    if (record.supportsDummyChannels)
        record.inPreDummyPlanes = record.inPostDummyPlanes = 0;
    if (planes < 0) {
        planes = ImageModes::ColorChannels(workingMode, record.planes);
        if (IsTransparencyCase(record.filterCase)) {
            ++planes;
        } else if (call_.wantsTransparency && record.supportsDummyChannels) {
            ++planes;
            record.inPostDummyPlanes = 1;
            record.dummyPlaneValue = kOpaqueDummy;
        }
    }
    // A dummy plane is delivered after the image's planes, not as one of them.
    record.inLoPlane = int16_t(firstPlane);
    record.inHiPlane = int16_t(firstPlane + planes - 1 - record.inPostDummyPlanes);
    call_.SetInRect(rect);
    call_.Advance();
    buffer.WrapInput(call_, call_.InRect());
}

// A planar buffer in the document's colour space: one plane per request, one row per advance.
void ClassicIO::AcquirePlanes(ImageBuffer& buffer, int32_t firstPlane) {
    FilterRecord& record = *call_.record;
    const Rect rect = buffer.GetRect();
    const int32_t available = PlanesFrom(firstPlane);
    SampleConverter converter = call_.Converter();
    for (int32_t k = 0; k < buffer.planes; ++k) {
        if (k >= available) {
            SampleFill::Plane(buffer, k);
            continue;
        }
        record.inLoPlane = record.inHiPlane = int16_t(firstPlane + k);
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            converter.ConvertDepth(AdvanceInputRow(rect, y), call_.Depth(), buffer.SampleAt(y, rect.left, k),
                                   buffer.depth, size_t(rect.Width()));
    }
}

// All planes at once, one row per advance, converted from the document's form (planes the
// image lacks filled with the largest sample first) and spread out when the buffer is planar.
void ClassicIO::AcquireRows(ImageBuffer& buffer, int32_t firstPlane) {
    FilterRecord& record = *call_.record;
    const Rect rect = buffer.GetRect();
    const int32_t width = rect.Width();
    const int32_t documentMode = record.imageMode;
    const int32_t documentDepth = call_.Depth();
    const int32_t channels = SameColorSpace(buffer) ? buffer.planes : buffer.PlanesInMode(documentMode);
    const int32_t delivered = std::min(channels, PlanesFrom(firstPlane));
    std::vector<uint8_t> padded(delivered < channels ? RowBytes(width, channels, documentDepth) : 0);
    std::vector<uint8_t> interleaved(buffer.IsPlanar() ? RowBytes(width, buffer.planes, buffer.depth) : 0);
    record.inLoPlane = int16_t(firstPlane);
    record.inHiPlane = int16_t(firstPlane + delivered - 1);
    SampleConverter converter = call_.Converter();
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* source = delivered > 0 ? AdvanceInputRow(rect, y) : nullptr;
        if (!padded.empty()) {
            const int32_t sampleBytes = documentDepth / 8;
            for (int32_t x = 0; x < width; ++x)
                std::copy_n(source + size_t(x) * size_t(delivered) * size_t(sampleBytes),
                            size_t(delivered) * size_t(sampleBytes),
                            padded.data() + size_t(x) * size_t(channels) * size_t(sampleBytes));
            SampleFill::Channels(padded.data(), documentDepth, width, channels, delivered);
            source = padded.data();
        }
        uint8_t* row = buffer.SampleAt(y, rect.left, 0);
        void* target = buffer.IsPlanar() ? static_cast<void*>(interleaved.data()) : row;
        converter.ConvertRow(source, documentMode, documentDepth, target, buffer.ImageMode(), buffer.depth, width,
                             channels);
        if (buffer.IsPlanar())
            buffer.ScatterRow(interleaved.data(), row);
    }
}

void ClassicIO::WriteBack(const ImageBuffer& out, int32_t firstPlane) {
    FilterRecord& record = *call_.record;
    record.wantLayout = FILTER_LAYOUT_INTERLEAVED;
    const Rect rect = out.GetRect();
    const int32_t width = rect.Width();
    const int32_t documentMode = record.imageMode;
    const int32_t documentDepth = call_.Depth();
    SampleConverter converter = call_.Converter();
    if (out.IsPlanar() && SameColorSpace(out)) {
        const int32_t planes = std::min(out.planes, PlanesFrom(firstPlane));
        for (int32_t k = 0; k < planes; ++k) {
            call_.SetOutputPlanes(firstPlane + k, 1);
            for (int32_t y = rect.top; y < rect.bottom; ++y)
                converter.ConvertDepth(out.SampleAt(y, rect.left, k), out.depth, AdvanceOutputRow(rect, y),
                                       documentDepth, size_t(width));
        }
        return;
    }
    ConvertedTile converted(out, documentMode, documentDepth, converter);
    call_.SetOutputPlanes(firstPlane, converted.Channels());
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        std::copy_n(converted.Row(y), converted.RowBytes(), AdvanceOutputRow(rect, y));
}

}  // namespace OV::Host::PS
