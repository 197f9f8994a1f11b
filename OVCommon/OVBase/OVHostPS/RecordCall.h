#pragma once

#include "FilterAPI/FilterRecord.h"
#include "OVHostPS/Rect.h"

#include <cstdint>

namespace OV::Host::PS {

class HostLock;

// The filter record of the call in progress, its result code and its host lock: the record's
// rectangles (32-bit ones when the big-document block is in use), its depth, its requests and
// the advance that delivers them. The rectangles and the depth need neither the result nor the
// lock; a null record has empty rectangles.
struct RecordCall {
    FilterRecord* record = nullptr;
    int16_t* result = nullptr;
    HostLock* lock = nullptr;

    Rect FilterRect() const;
    Rect InRect() const;
    Rect MaskRect() const;
    void SetInRect(const Rect& rect) const;
    void SetOutRect(const Rect& rect) const;
    void SetMaskRect(const Rect& rect) const;
    // The document's bits per sample.
    int32_t Depth() const;
    // Sets the input and mask sampling rates for scale; a request of the other kind taken at
    // another rate is cleared.
    void SetRates(bool forMask, float scale) const;
    // The host's advance-state call; a non-zero answer becomes the result (ErrorAlreadySet).
    void Advance() const;
    // Lets the host drop input or mask data it still holds.
    void ClearPending() const;
    // Asks for count output planes from first, beyond the image's as dummy planes.
    void SetOutputPlanes(int32_t first, int32_t count) const;
    // Writes code into the result and raises ErrorAlreadySet.
    [[noreturn]] void Fail(FilterResult code) const;

private:
    bool UsesBigDocument() const;
};

}  // namespace OV::Host::PS
