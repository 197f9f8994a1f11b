#include "OVHostPS/Persistence/ActionDescriptorWriter.h"

#include "OVHostPS/HostCall.h"
#include "OVHostPS/Memory/HandleMemory.h"

#include <algorithm>
#include <limits>

namespace OV::Host::PS {

ActionDescriptorWriter::ActionDescriptorWriter(const FilterWriteDescriptorProcs* procs, FilterWriteDescriptor token,
                                               const FilterHandleProcs* handles)
    : procs_(procs), token_(token), handles_(handles) {}

FilterWriteDescriptor ActionDescriptorWriter::Open(const FilterWriteDescriptorProcs* procs) {
    return HostCall::Locked([&] { return procs->openWriteDescriptorProc(); });
}

FilterResult ActionDescriptorWriter::Close(FilterHandle& contents) {
    // Cleared first, so that contents is null when the procedure fails without setting it.
    contents = nullptr;
    return HostCall::Locked([&] { return procs_->closeWriteDescriptorProc(token_, &contents); });
}

FilterResult ActionDescriptorWriter::PutInteger(FilterFourCC key, int32_t value) {
    return HostCall::Locked([&] { return procs_->putIntegerProc(token_, key, value); });
}

FilterResult ActionDescriptorWriter::PutFloat(FilterFourCC key, double value) {
    // The procedure takes the number by address; value is this method's own copy and lives through
    // the call.
    return HostCall::Locked([&] { return procs_->putFloatProc(token_, key, &value); });
}

FilterResult ActionDescriptorWriter::PutUnitFloat(FilterFourCC key, FilterFourCC unit, double value) {
    return HostCall::Locked([&] { return procs_->putUnitFloatProc(token_, key, unit, &value); });
}

FilterResult ActionDescriptorWriter::PutBoolean(FilterFourCC key, bool value) {
    return HostCall::Locked([&] { return procs_->putBooleanProc(token_, key, FilterBool(value)); });
}

FilterResult ActionDescriptorWriter::PutText(FilterFourCC key, const std::string& text) {
    if (text.size() > size_t(std::numeric_limits<int32_t>::max()))
        return FILTER_ERR_MEMORY;
    FilterHandle handle = NewHandleOf(handles_, int32_t(text.size()));
    if (!handle)
        return FILTER_ERR_MEMORY;
    // An empty text has no bytes to lock (an empty handle may have no block at all).
    if (!text.empty()) {
        char* bytes = LockHandleOf(handles_, handle, false);
        if (!bytes) {
            DisposeHandleOf(handles_, handle);
            return FILTER_ERR_MEMORY;
        }
        std::copy(text.begin(), text.end(), bytes);  // a text handle holds no terminator
        UnlockHandleOf(handles_, handle);
    }
    FilterResult status = HostCall::Locked([&] { return procs_->putTextProc(token_, key, handle); });
    DisposeHandleOf(handles_, handle);
    return status;
}

FilterResult ActionDescriptorWriter::PutEnumerated(FilterFourCC key, FilterFourCC type, FilterFourCC value) {
    return HostCall::Locked([&] { return procs_->putEnumeratedProc(token_, key, type, value); });
}

FilterResult ActionDescriptorWriter::PutObject(FilterFourCC key, FilterFourCC classType, const Filler& fill) {
    FilterWriteDescriptor nestedToken = Open(procs_);
    if (!nestedToken)
        return FILTER_OK;
    ActionDescriptorWriter nested(procs_, nestedToken, handles_);
    FilterResult status = fill(nested);
    FilterHandle contents = nullptr;
    // Closed even when fill failed, so that the token is ended and any contents can be disposed.
    // An error from fill is kept in preference to that of closing.
    FilterResult closed = nested.Close(contents);
    if (status == FILTER_OK)
        status = closed;
    // A half-filled object is not put. When closing succeeds but gives no contents, nothing is put
    // and the result stays FILTER_OK.
    if (status == FILTER_OK && contents)
        status = HostCall::Locked([&] { return procs_->putObjectProc(token_, key, classType, contents); });
    if (contents)
        DisposeHandleOf(handles_, contents);
    return status;
}

}  // namespace OV::Host::PS
