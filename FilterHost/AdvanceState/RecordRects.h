#pragma once

#include "FilterAPI/FilterRecord.h"

namespace FilterHost {

// The request rectangles of a filter record: the big-document block's 32-bit fields when the
// plug-in set pluginUsing32BitCoordinates, else the record's 16-bit fields, widened.
class RecordRects {
public:
    static bool Uses32(const FilterRecord& record);
    static FilterRect32 In(const FilterRecord& record);
    static FilterRect32 Out(const FilterRecord& record);
    static FilterRect32 Mask(const FilterRecord& record);
    static FilterRect32 Widen(const FilterRect16& rect);
    // rect clamped to what 16-bit fields hold.
    static FilterRect16 Narrow(const FilterRect32& rect);
    static bool Empty(const FilterRect32& rect) { return rect.bottom <= rect.top || rect.right <= rect.left; }
};

}  // namespace FilterHost
