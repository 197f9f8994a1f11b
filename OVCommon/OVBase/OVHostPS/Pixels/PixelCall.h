#pragma once

#include "FilterAPI/FilterSuites.h"
#include "OVHostPS/Pixels/SampleConverter.h"
#include "OVHostPS/RecordCall.h"

namespace OV {
class MemoryPool;
}

namespace OV::Host::PS {

// What the pixel I/O needs of the call in progress: the record's protocol (RecordCall), the
// suites, the memory pool, and the effect's answers that shape a buffer. A value, made by the
// host object for each read or write (Host::Call), so the pixel I/O knows nothing of it.
struct PixelCall : RecordCall {
    const FilterChannelPortsSuite* channelPorts = nullptr;
    const FilterColorSpaceSuite* colorSpace = nullptr;
    MemoryPool* pool = nullptr;
    // The scale a new private buffer is drawn at.
    float scale = 1.0f;
    // While the dialog runs a high-depth document is shown through its 8-bit mode.
    bool inDialog = false;
    bool wantsPlanar = false;
    bool wantsTransparency = false;

    SampleConverter Converter() const { return SampleConverter(colorSpace, lock); }
};

}  // namespace OV::Host::PS
