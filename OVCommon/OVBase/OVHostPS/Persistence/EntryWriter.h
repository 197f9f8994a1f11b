#pragma once

#include "OVHostPS/Persistence/DescriptorCodes.h"
#include "OVHostPS/Persistence/DescriptorWriter.h"
#include "OVParam/Parameters.h"

namespace OV::Host::PS {

// Puts entries into a descriptor in their stored form, with the flag bits of one store.
class EntryWriter {
public:
    // Every entry the store takes, in index order, until a put fails; that put's result.
    static FilterResult WriteAll(const Param::Parameters& set, DescriptorWriter& writer,
                                 const DescriptorCodes::Store& store);
    // One entry under its key; 0 for a kind without a stored form.
    static FilterResult Write(const Param::Param& entry, DescriptorWriter& writer, const DescriptorCodes::Store& store);
};

}  // namespace OV::Host::PS
