/*
 * Puts a filled area back into the output document, clipped to the image. Write copies whole rows
 * when there is no selection and the planes match, and otherwise blends sample by sample at the
 * document's depth. MaskInPlace runs the same blend with the document itself as the area, for
 * pixels the plug-in has already written there.
 */
#include "FilterHost/AdvanceState/AreaWriter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace FilterHost {

namespace {

// Integer samples round to the nearest value, and negative changes are mirrored because division
// truncates toward zero. From 100 to 50 at mask 128 the change is -6400, which rounds to -25 and
// gives 75. Mask 255 gives exactly the filtered value, and 16-bit samples stay within int32_t
// (65535 × 255).
template <class Sample>
Sample Masked(Sample in, Sample filtered, uint8_t mask) {
    if constexpr (std::is_floating_point_v<Sample>) {
        return in + (filtered - in) * (float(mask) / 255.0f);
    } else {
        const int32_t change = (int32_t(filtered) - int32_t(in)) * mask;
        const int32_t rounded = change >= 0 ? (change + 127) / 255 : -((-change + 127) / 255);
        return Sample(int32_t(in) + rounded);
    }
}

}  // namespace

AreaWriter::AreaWriter(Document& output, const Document& original) : output_(output), original_(original) {}

// A rectangle wholly outside the image gives an inverted span, which callers catch with Empty().
AreaWriter::Span AreaWriter::Clip(const FilterRect32& rect) const {
    return {std::max(rect.top, 0), std::max(rect.left, 0), std::min(rect.bottom, output_.height),
            std::min(rect.right, output_.width)};
}

// A selection rules out plain copying, as each sample then has to be mixed with the original.
bool AreaWriter::CopiesRows(const PixelRequest& request) const {
    return !original_.selection && !request.Planar() && request.preDummy == 0 && request.postDummy == 0 &&
           request.loPlane == 0 && request.hiPlane == output_.Planes() - 1;
}

size_t AreaWriter::Write(const PixelRequest& request, const AreaLayout& layout, const uint8_t* area) {
    const Span span = Clip(request.rect);
    if (span.Empty())
        return 0;
    const size_t pixelBytes = output_.PixelBytes();
    const size_t spanBytes = size_t(span.right - span.left) * pixelBytes;
    if (CopiesRows(request)) {
        for (int32_t y = span.top; y < span.bottom; ++y)
            std::memcpy(output_.Row(y) + size_t(span.left) * pixelBytes,
                        area + size_t(y - request.rect.top) * layout.rowBytes +
                            size_t(span.left - request.rect.left) * layout.columnBytes,
                        spanBytes);
        return spanBytes * size_t(span.bottom - span.top);
    }
    BlendAtDepth(request, layout, area, span);
    // Counts only planes that exist: a request for 1..4 on a 3-plane image writes two. It is held
    // at zero when loPlane lies past the last plane, where Blend writes nothing either.
    const int64_t realPlanes = std::min<int64_t>(request.hiPlane, output_.Planes() - 1) - request.loPlane + 1;
    return size_t(std::max<int64_t>(realPlanes, 0)) * output_.SampleBytes() * size_t(span.right - span.left) *
           size_t(span.bottom - span.top);
}

void AreaWriter::MaskInPlace(const FilterRect32& rect) {
    const Span span = Clip(rect);
    if (span.Empty() || !original_.selection)
        return;
    // Describes the document's own memory as an interleaved area. Width, height and total stay
    // zero because Blend does not read them.
    const PixelRequest whole{rect, 0, output_.Planes() - 1};
    const AreaLayout layout{
        0, 0, output_.Planes(), output_.SampleBytes(), output_.RowBytes(), output_.PixelBytes(), output_.SampleBytes(),
        0};
    // The rectangle must lie inside the image, as DirectView ensures. Source and target are then
    // the same memory, which works because Blend reads each sample before overwriting it.
    const uint8_t* area = output_.Row(rect.top) + size_t(rect.left) * output_.PixelBytes();
    BlendAtDepth(whole, layout, area, span);
}

void AreaWriter::BlendAtDepth(const PixelRequest& request, const AreaLayout& layout, const uint8_t* area,
                              const Span& span) {
    switch (output_.depth) {
    case 16:
        Blend<uint16_t>(request, layout, area, span);
        break;
    case 32:
        Blend<float>(request, layout, area, span);
        break;
    default:
        Blend<uint8_t>(request, layout, area, span);
        break;
    }
}

template <class Sample>
void AreaWriter::Blend(const PixelRequest& request, const AreaLayout& layout, const uint8_t* area, const Span& span) {
    const int32_t planes = output_.Planes();
    const int32_t lastPlane = std::min<int32_t>(request.hiPlane, planes - 1);
    // The selection holds one byte per pixel in rows of exactly the image width, whatever the
    // document's depth.
    const uint8_t* selection = original_.selection ? original_.selection->data() : nullptr;
    for (int32_t y = span.top; y < span.bottom; ++y) {
        auto* target = reinterpret_cast<Sample*>(output_.Row(y));
        const auto* in = reinterpret_cast<const Sample*>(original_.Row(y));
        const uint8_t* areaRow = area + size_t(y - request.rect.top) * layout.rowBytes;
        const uint8_t* mask = selection ? selection + size_t(y) * size_t(output_.width) : nullptr;
        for (int32_t x = span.left; x < span.right; ++x) {
            const uint8_t* areaPixel = areaRow + size_t(x - request.rect.left) * layout.columnBytes;
            const size_t pixel = size_t(x) * size_t(planes);
            for (int32_t plane = request.loPlane; plane <= lastPlane; ++plane) {
                Sample filtered;
                // Leading dummies shift the planes: with loPlane 1 and preDummy 1, document plane
                // 2 is area plane 2. Copying the bytes avoids any alignment demand on the area.
                std::memcpy(&filtered,
                            areaPixel + size_t(request.preDummy + plane - request.loPlane) * layout.planeBytes,
                            sizeof filtered);
                target[pixel + size_t(plane)] =
                    selection ? Masked(in[pixel + size_t(plane)], filtered, mask[x]) : filtered;
            }
        }
    }
}

}  // namespace FilterHost
