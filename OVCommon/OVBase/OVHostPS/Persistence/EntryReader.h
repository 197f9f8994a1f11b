#pragma once

#include "OVHostPS/Persistence/DescriptorCodes.h"
#include "OVHostPS/Persistence/DescriptorReader.h"
#include "OVParam/Param.h"

namespace OV::Host::PS {

// Reads one entry's value from a descriptor in its stored form, with the flag bits of one
// store. Values are taken as delivered, without clamping.
class EntryReader {
public:
    // The result of the entry's get (for objects, as the reader reports it); FILTER_ERR_NO_ENTRY
    // for a kind without a stored form. resolution: the document's pixels per inch, for
    // distances delivered in "#Rlt".
    static FilterResult Read(Param::Param& entry, DescriptorReader& reader, const DescriptorCodes::Store& store,
                             double resolution);
};

}  // namespace OV::Host::PS
