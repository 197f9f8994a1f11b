// Feeds arbitrary text as an action file: it is refused with a FormatError, or its descriptor
// goes into a handle that the read procedures read to the end and writes back to a file that
// reads as the same descriptor.
#include "DescriptorWalk.h"
#include "FilterHost/Base/FormatError.h"
#include "FilterHost/Descriptors/ActionFile.h"
#include "FilterHost/Descriptors/DescriptorCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace FilterHost;
    ActionFile action;
    try {
        action = ActionFile::Parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const FormatError&) {
        return 0;
    }
    if (ActionFile::Parse(action.Text()).descriptor != action.descriptor)
        std::abort();  // what was read must write back unchanged

    Testing::DescriptorHarness h;
    FilterHandle handle = h.handles.Lend(DescriptorCodec::Encode(action.descriptor));
    Testing::WalkDescriptor(h, handle);
    h.handles.Dispose(handle);
    return 0;
}
