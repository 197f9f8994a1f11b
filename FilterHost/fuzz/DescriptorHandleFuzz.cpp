// Feeds arbitrary bytes as a descriptor handle to the read procedures and the descriptor suite:
// every input is refused or read to its end, and what is accepted encodes back to the same bytes.
#include "DescriptorWalk.h"
#include "FilterHost/Descriptors/DescriptorCodec.h"
#include "FilterHost/Suites/ActionDescriptorSuite.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace FilterHost;
    Testing::DescriptorHarness h;
    const std::vector<uint8_t> bytes(data, data + size);
    FilterHandle handle = h.service.Make(bytes);
    Testing::WalkDescriptor(h, handle);

    std::string why;
    if (const auto decoded = DescriptorCodec::Decode(bytes, why); decoded && DescriptorCodec::Encode(*decoded) != bytes)
        std::abort();  // the form is strict, so an accepted input is already its own encoding

    ActionDescriptorSuite suite(h.handles, h.log);
    const ActiveInstance<ActionDescriptorSuite> active(suite);
    FilterActionDescriptor descriptor = nullptr;
    if (ActionDescriptorSuite::Table()->handleToDescriptor(handle, &descriptor) == FILTER_OK)
        ActionDescriptorSuite::Table()->free(descriptor);
    h.service.Dispose(handle);
    return 0;
}
