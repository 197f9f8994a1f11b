#pragma once

#include "FilterHost/AdvanceState/AreaLayout.h"
#include "FilterHost/AdvanceState/PixelRequest.h"
#include "FilterHost/Documents/Document.h"

namespace FilterHost {

// Writes a filled output area back into the output document: the real planes of the area
// (dummy planes and planes beyond the image are dropped) over the part of its rectangle that
// lies inside the image. With a selection every sample is masked:
// out = in + (filtered − in) × mask / 255, rounded, where in is the original document.
class AreaWriter {
public:
    AreaWriter(Document& output, const Document& original);

    // Returns the bytes written into the document.
    size_t Write(const PixelRequest& request, const AreaLayout& layout, const uint8_t* area);
    // Masks an area the plug-in filled in place in the output document (a direct view).
    void MaskInPlace(const FilterRect32& rect);

private:
    struct Span {
        int32_t top, left, bottom, right;
        bool Empty() const { return bottom <= top || right <= left; }
    };
    Span Clip(const FilterRect32& rect) const;
    bool CopiesRows(const PixelRequest& request) const;
    void BlendAtDepth(const PixelRequest& request, const AreaLayout& layout, const uint8_t* area, const Span& span);
    template <class Sample>
    void Blend(const PixelRequest& request, const AreaLayout& layout, const uint8_t* area, const Span& span);

    Document& output_;
    const Document& original_;
};

}  // namespace FilterHost
