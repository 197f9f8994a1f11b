/*
 * Gathers the record's separate input, output and mask fields into one request form, so that
 * checking, layout and copying need not know which of them they serve. It also words a request for
 * the log and maps sampled coordinates to source coordinates.
 */
#include "FilterHost/AdvanceState/PixelRequest.h"

#include "FilterHost/AdvanceState/RecordRects.h"

#include <sstream>

namespace FilterHost {

PixelRequest PixelRequest::Input(const FilterRecord& record) {
    return {RecordRects::In(record),  record.inLoPlane,  record.inHiPlane,    record.inPreDummyPlanes,
            record.inPostDummyPlanes, record.wantLayout, record.inputPadding, record.inputRate};
}

PixelRequest PixelRequest::Output(const FilterRecord& record) {
    return {RecordRects::Out(record),  record.outLoPlane, record.outHiPlane,    record.outPreDummyPlanes,
            record.outPostDummyPlanes, record.wantLayout, record.outputPadding, FILTER_FIXED_ONE};
}

PixelRequest PixelRequest::Mask(const FilterRecord& record) {
    // The mask has a single plane, so it stays interleaved even when wantLayout asks for planar.
    return {RecordRects::Mask(record), 0, 0, 0, 0, FILTER_LAYOUT_INTERLEAVED, record.maskPadding, record.maskRate};
}

std::string PixelRequest::Describe() const {
    std::ostringstream text;
    text << "(" << rect.top << "," << rect.left << "," << rect.bottom << "," << rect.right << ")";
    if (Empty())
        return text.str();
    text << " planes " << loPlane << ".." << hiPlane;
    if (preDummy || postDummy)
        text << " dummies " << preDummy << "+" << postDummy;
    if (layout != FILTER_LAYOUT_INTERLEAVED)
        text << " layout " << layout;
    if (rate != FILTER_FIXED_ONE)
        text << " rate " << double(rate) / FILTER_FIXED_ONE;
    text << " padding " << padding;
    return text.str();
}

int64_t PixelRequest::SourceOf(int64_t x, FilterFixed rate) {
    // Adding half before the floor rounds halves upward: at rate 1.5, x = 1 gives 2 and x = -1
    // gives -1. At rate 1, x = -1 scales to -32768, which plain division would turn into 0, a
    // pixel inside the image.
    const int64_t scaled = x * int64_t(rate) + FILTER_FIXED_ONE / 2;
    // Floor division, so coordinates left of the image map left of it too.
    return scaled >= 0 ? scaled / FILTER_FIXED_ONE : -((-scaled + FILTER_FIXED_ONE - 1) / FILTER_FIXED_ONE);
}

}  // namespace FilterHost
