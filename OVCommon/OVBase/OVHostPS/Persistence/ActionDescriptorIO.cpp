/*
 * Moves the parameter set to and from the action descriptor held in the filter record. Reading
 * hands the expected keys to the reader, then walks the keys it yields and stores their values in
 * the matching entries. Writing sends the entries through a writer whose Close supplies the new
 * handle. Once a token has been opened, both directions dispose of the descriptor the record held
 * before. The start stage reads and the finish stage writes.
 */
#include "OVHostPS/Persistence/ActionDescriptorIO.h"

#include "OVHostPS/Memory/HandleMemory.h"
#include "OVHostPS/Persistence/ActionDescriptorReader.h"
#include "OVHostPS/Persistence/ActionDescriptorWriter.h"
#include "OVHostPS/Persistence/DescriptorCodes.h"
#include "OVHostPS/Persistence/DocumentResolution.h"
#include "OVHostPS/Persistence/EntryReader.h"
#include "OVHostPS/Persistence/EntryWriter.h"

namespace OV::Host::PS {

namespace {

// Uses the same Takes test as ReadKey, so the keys asked for are those that some entry can store.
std::vector<FilterFourCC> ExpectedKeys(const Param::Parameters& set) {
    std::vector<FilterFourCC> keys;
    for (const Param::Param& entry : set.entries)
        if (DescriptorCodes::Takes(entry, DescriptorCodes::Action))
            keys.push_back(entry.key);
    return keys;
}

// Reads the value of the current key into every entry that takes it; FILTER_ERR_NO_ENTRY
// when none does.
FilterResult ReadKey(Param::Parameters& set, FilterFourCC key, ActionDescriptorReader& reader,
                     const FilterBasicSuite* basic) {
    // Stays at 72 if the query leaves it alone.
    double resolution = 72.0;
    FilterFourCC unit = 0;
    DocumentResolution::QueryDocumentResolution(basic, resolution, unit);
    FilterResult status = FILTER_ERR_NO_ENTRY;
    for (Param::Param& entry : set.entries)
        if (entry.key == key && DescriptorCodes::Takes(entry, DescriptorCodes::Action))
            status = EntryReader::Read(entry, reader, DescriptorCodes::Action, resolution);
    return status;
}

// Callers must have checked descriptorParameters for null. The field is cleared so that the record
// does not keep pointing at a disposed handle.
void DisposeDescriptor(FilterRecord& record) {
    FilterDescriptorParameters* parameters = record.descriptorParameters;
    if (parameters->descriptor)
        DisposeHandleOf(record.handleProcs, parameters->descriptor);
    parameters->descriptor = nullptr;
}

}  // namespace

FilterResult ActionDescriptorIO::WriteActionDescriptor(const Param::Parameters& set, FilterRecord& record) {
    FilterDescriptorParameters* parameters = record.descriptorParameters;
    if (!parameters || !parameters->writeDescriptorProcs)
        return FILTER_OK;
    const FilterWriteDescriptorProcs* procs = parameters->writeDescriptorProcs;
    FilterWriteDescriptor token = ActionDescriptorWriter::Open(procs);
    if (!token)
        return FILTER_ERR_NO_DESCRIPTOR;
    ActionDescriptorWriter writer(procs, token, record.handleProcs);
    FilterResult status = EntryWriter::WriteAll(set, writer, DescriptorCodes::Action);
    DisposeDescriptor(record);
    // Starts null, so if Close supplies no handle the record ends up with none.
    FilterHandle contents = nullptr;
    FilterResult closed = writer.Close(contents);
    parameters->descriptor = contents;
    parameters->recordInfo = FILTER_DIALOG_OPTIONAL;
    // A failed write outranks the result of Close, which is called in either case.
    return status != FILTER_OK ? status : closed;
}

FilterResult ActionDescriptorIO::ReadActionDescriptor(Param::Parameters& set, FilterRecord& record, bool defaultShow,
                                                      bool& show) {
    std::vector<FilterFourCC> keys = ExpectedKeys(set);
    // Holds only when there is no descriptor to play or no service to read it; otherwise playInfo
    // alone decides, even if opening fails.
    show = defaultShow;
    FilterDescriptorParameters* parameters = record.descriptorParameters;
    if (!parameters || !parameters->readDescriptorProcs || !parameters->descriptor)
        return FILTER_OK;
    const FilterReadDescriptorProcs* procs = parameters->readDescriptorProcs;
    FilterReadDescriptor token = ActionDescriptorReader::Open(procs, parameters->descriptor, keys);
    if (!token) {
        show = parameters->playInfo == FILTER_DIALOG_REQUIRED;
        return FILTER_OK;
    }
    ActionDescriptorReader reader(procs, token, record.handleProcs);
    FilterResult status = FILTER_OK;
    FilterFourCC key = 0;
    // A key that no entry takes gives FILTER_ERR_NO_ENTRY and so ends the loop; entries read
    // before it keep their new values.
    while (status == FILTER_OK && reader.NextKey(key))
        status = ReadKey(set, key, reader, record.sSPBasic);
    FilterResult closed = reader.Close();
    // Comes after Close because the reader was opened on this very handle.
    DisposeDescriptor(record);
    show = parameters->playInfo == FILTER_DIALOG_REQUIRED;
    return closed;
}

}  // namespace OV::Host::PS
