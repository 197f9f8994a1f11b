// Parameter-block bytes of any shape read into a set of every kind. What was read must write
// back into a block that reads to the same values.

#include "OVHostPS/Testing/SampleSets.h"

#include "OVHostPS/Persistence/ParameterBlock.h"
#include "OVHostSystem/ClassicMemory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::System::ClassicMemory;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return 0;
    FilterRecord record{};  // no handle services: the classic memory manager serves the block
    record.parameters = ClassicMemory::NewHandle(int32_t(size));
    if (size)
        std::memcpy(*record.parameters, data, size);
    OV::Host::Param::Parameters set = AllKinds();
    ParameterBlock::ReadParameterBlock(set, record);

    FilterRecord again{};
    if (ParameterBlock::WriteParameterBlock(set, again) != FILTER_OK)
        std::abort();
    OV::Host::Param::Parameters reread = AllKinds();
    ChangeAll(reread);
    ParameterBlock::ReadParameterBlock(reread, again);
    for (uint64_t index = 0; index < kAllKindsCount; ++index)
        if (index != kUnkeyed && !(reread.entries[index].value == set.entries[index].value))
            std::abort();

    ClassicMemory::DisposeHandle(record.parameters);
    ClassicMemory::DisposeHandle(again.parameters);
    return 0;
}
