#include "OVHostPS/RecordCall.h"

#include "OVHostPS/ErrorAlreadySet.h"
#include "OVHostPS/HostLock.h"
#include "OVHostPS/ImageModes.h"

#include <algorithm>

namespace OV::Host::PS {

namespace {

Rect Widen(const FilterRect16& r) { return {r.top, r.left, r.bottom, r.right}; }

FilterRect16 Narrow(const Rect& r) { return {int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)}; }

}  // namespace

bool RecordCall::UsesBigDocument() const {
    return record && record->bigDocumentData && record->bigDocumentData->pluginUsing32BitCoordinates != 0;
}

Rect RecordCall::FilterRect() const {
    if (!record)
        return {};
    return UsesBigDocument() ? Rect(record->bigDocumentData->filterRect32) : Widen(record->filterRect);
}

Rect RecordCall::InRect() const {
    if (!record)
        return {};
    return UsesBigDocument() ? Rect(record->bigDocumentData->inRect32) : Widen(record->inRect);
}

Rect RecordCall::MaskRect() const {
    if (!record)
        return {};
    return UsesBigDocument() ? Rect(record->bigDocumentData->maskRect32) : Widen(record->maskRect);
}

void RecordCall::SetInRect(const Rect& rect) const {
    if (UsesBigDocument())
        record->bigDocumentData->inRect32 = rect;
    else if (record)
        record->inRect = Narrow(rect);
}

void RecordCall::SetOutRect(const Rect& rect) const {
    if (UsesBigDocument())
        record->bigDocumentData->outRect32 = rect;
    else if (record)
        record->outRect = Narrow(rect);
}

void RecordCall::SetMaskRect(const Rect& rect) const {
    if (UsesBigDocument())
        record->bigDocumentData->maskRect32 = rect;
    else if (record)
        record->maskRect = Narrow(rect);
}

int32_t RecordCall::Depth() const {
    if (!record)
        return 8;
    return record->depth != 0 ? record->depth : ImageModes::BitsPerSample(record->imageMode);
}

void RecordCall::SetRates(bool forMask, float scale) const {
    if (!record)
        return;
    // Scales below 1/32768 would give a rate beyond 16.16; they are taken at the coarsest rate.
    const auto rate = FilterFixed(std::min(65536.0 / scale, double(INT32_MAX)));
    if (forMask && record->inputRate != rate)
        SetInRect({});
    if (!forMask && record->maskRate != rate)
        SetMaskRect({});
    record->inputRate = rate;
    record->maskRate = rate;
}

void RecordCall::Advance() const {
    if (!record->advanceState)
        Fail(FILTER_ERR_HOST_CAPABILITY);
    FilterResult status;
    {
        HostLock::Scope held(lock);
        status = record->advanceState();
    }
    if (status != FILTER_OK)
        Fail(status);
}

void RecordCall::ClearPending() const {
    if (!record->inData && !record->maskData)
        return;
    SetInRect({});
    SetMaskRect({});
    Advance();
}

void RecordCall::SetOutputPlanes(int32_t first, int32_t count) const {
    const int32_t planes = record->planes;
    record->outPostDummyPlanes = 0;
    if (first + count > planes) {
        if (!record->supportsDummyChannels)
            Fail(FILTER_ERR_HOST_CAPABILITY);
        record->outPostDummyPlanes = int16_t(first + count - planes);
        count = planes - first;
    }
    record->outLoPlane = int16_t(first);
    record->outHiPlane = int16_t(first + count - 1);
}

void RecordCall::Fail(FilterResult code) const {
    if (result)
        *result = code;
    throw ErrorAlreadySet();
}

}  // namespace OV::Host::PS
