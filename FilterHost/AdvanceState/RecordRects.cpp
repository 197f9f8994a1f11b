/*
 * Chooses which of a record's two coordinate sets a request is read from and converts between the
 * widths: widening loses nothing, while Narrow may move an edge.
 */
#include "FilterHost/AdvanceState/RecordRects.h"

#include <algorithm>
#include <cstdint>

namespace FilterHost {

namespace {

// Clamps before the cast, so an out-of-range edge stops at the limit instead of wrapping: 40000
// becomes 32767, where a bare cast would give -25536.
int16_t Clamp16(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

// A record without a big-document block counts as 16-bit, so the getters below dereference the
// block only when it exists.
bool RecordRects::Uses32(const FilterRecord& record) {
    return record.bigDocumentData && record.bigDocumentData->pluginUsing32BitCoordinates != 0;
}

FilterRect32 RecordRects::In(const FilterRecord& record) {
    return Uses32(record) ? record.bigDocumentData->inRect32 : Widen(record.inRect);
}

FilterRect32 RecordRects::Out(const FilterRecord& record) {
    return Uses32(record) ? record.bigDocumentData->outRect32 : Widen(record.outRect);
}

FilterRect32 RecordRects::Mask(const FilterRecord& record) {
    return Uses32(record) ? record.bigDocumentData->maskRect32 : Widen(record.maskRect);
}

FilterRect32 RecordRects::Widen(const FilterRect16& rect) { return {rect.top, rect.left, rect.bottom, rect.right}; }

FilterRect16 RecordRects::Narrow(const FilterRect32& rect) {
    return {Clamp16(rect.top), Clamp16(rect.left), Clamp16(rect.bottom), Clamp16(rect.right)};
}

}  // namespace FilterHost
