#pragma once

#include "OVHostPS/Persistence/DescriptorWriter.h"

#include "FilterAPI/FilterServices.h"

namespace OV::Host::PS {

// An open write descriptor of the host's write procedures. Texts and nested objects travel
// in handles made and disposed through the handle services.
class ActionDescriptorWriter : public DescriptorWriter {
public:
    ActionDescriptorWriter(const FilterWriteDescriptorProcs* procs, FilterWriteDescriptor token,
                           const FilterHandleProcs* handles);

    // A new write descriptor, or null when the host gives none.
    static FilterWriteDescriptor Open(const FilterWriteDescriptorProcs* procs);
    // Ends the descriptor; contents receives its handle (null when the host gave none).
    FilterResult Close(FilterHandle& contents);

    FilterResult PutInteger(FilterFourCC key, int32_t value) override;
    FilterResult PutFloat(FilterFourCC key, double value) override;
    FilterResult PutUnitFloat(FilterFourCC key, FilterFourCC unit, double value) override;
    FilterResult PutBoolean(FilterFourCC key, bool value) override;
    // FILTER_ERR_MEMORY when the text's handle cannot be made or locked.
    FilterResult PutText(FilterFourCC key, const std::string& text) override;
    FilterResult PutEnumerated(FilterFourCC key, FilterFourCC type, FilterFourCC value) override;
    // An object whose nested descriptor cannot be opened is left out (result 0).
    FilterResult PutObject(FilterFourCC key, FilterFourCC classType, const Filler& fill) override;

private:
    const FilterWriteDescriptorProcs* procs_;
    FilterWriteDescriptor token_;
    const FilterHandleProcs* handles_;
};

}  // namespace OV::Host::PS
