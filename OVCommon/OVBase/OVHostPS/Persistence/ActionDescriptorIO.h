#pragma once

#include "FilterAPI/FilterRecord.h"
#include "OVParam/Parameters.h"

namespace OV::Host::PS {

// The parameter set in the action descriptor of the filter call: recorded at finish, played
// back at start. Entries are matched by key; entries with ParamFlags::NotInActions stay out.
class ActionDescriptorIO {
public:
    // Records the set into a new descriptor that replaces (and disposes) the one the record
    // held, with the dialog optional on playback. 0 without write procedures;
    // FILTER_ERR_NO_DESCRIPTOR when the host opens none; FILTER_ERR_MEMORY when a text's handle
    // cannot be made.
    static FilterResult WriteActionDescriptor(const Param::Parameters& set, FilterRecord& record);
    // Plays the record's descriptor back into the set until a key that no entry takes or whose
    // value cannot be read; then disposes the descriptor. show: whether the host asks for the
    // dialog, or defaultShow when there is no descriptor. The result is that of closing it.
    static FilterResult ReadActionDescriptor(Param::Parameters& set, FilterRecord& record, bool defaultShow,
                                             bool& show);
};

}  // namespace OV::Host::PS
