/*
 * Turns each typed get into one call of the host's read procedures under HostCall::Locked, all on
 * one token. Open gives the token, NextKey moves the host to the next recorded value, a get then
 * takes that value, and Close ends the token. The key arguments of the gets are unnamed because
 * the host's position alone decides what is read. ReadObject runs the same cycle on a second
 * reader for the nested descriptor.
 */
#include "OVHostPS/Persistence/ActionDescriptorReader.h"

#include "OVHostPS/HostCall.h"
#include "OVHostPS/Memory/HandleMemory.h"

#include <algorithm>
#include <new>

namespace OV::Host::PS {

ActionDescriptorReader::ActionDescriptorReader(const FilterReadDescriptorProcs* procs, FilterReadDescriptor token,
                                               const FilterHandleProcs* handles)
    : procs_(procs), token_(token), handles_(handles) {}

FilterReadDescriptor ActionDescriptorReader::Open(const FilterReadDescriptorProcs* procs, FilterHandle descriptor,
                                                  std::vector<FilterFourCC> keys) {
    // keys is a by-value copy, so the caller's list stays as it was. An empty list still goes out
    // as a valid pointer to a single 0.
    keys.push_back(0);
    return HostCall::Locked([&] { return procs->openReadDescriptorProc(descriptor, keys.data()); });
}

FilterResult ActionDescriptorReader::Close() {
    return HostCall::Locked([&] { return procs_->closeReadDescriptorProc(token_); });
}

bool ActionDescriptorReader::NextKey(FilterFourCC& key) {
    FilterFourCC type = 0;
    int32_t flags = 0;
    // The procedure also delivers a type and flags. Both are dropped, so a caller has to choose
    // its get from the key alone.
    return HostCall::Locked([&] { return procs_->getKeyProc(token_, &key, &type, &flags); }) != 0;
}

FilterResult ActionDescriptorReader::GetInteger(FilterFourCC, int32_t& value) {
    return HostCall::LockedGet(value, [&](int32_t* out) { return procs_->getIntegerProc(token_, out); });
}

FilterResult ActionDescriptorReader::GetFloat(FilterFourCC, double& value) {
    return HostCall::LockedGet(value, [&](double* out) { return procs_->getFloatProc(token_, out); });
}

FilterResult ActionDescriptorReader::GetUnitFloat(FilterFourCC, FilterFourCC& unit, double& value) {
    // Locals take the delivery, so unit and value change together and only after the call
    // succeeded.
    FilterFourCC deliveredUnit = 0;
    double delivered = 0.0;
    FilterResult status =
        HostCall::Locked([&] { return procs_->getUnitFloatProc(token_, &deliveredUnit, &delivered); });
    if (status == FILTER_OK) {
        unit = deliveredUnit;
        value = delivered;
    }
    return status;
}

FilterResult ActionDescriptorReader::GetBoolean(FilterFourCC, bool& value) {
    FilterBool delivered = 0;
    FilterResult status =
        HostCall::LockedGet(delivered, [&](FilterBool* out) { return procs_->getBooleanProc(token_, out); });
    if (status == FILTER_OK)
        value = delivered != 0;
    return status;
}

FilterResult ActionDescriptorReader::GetText(FilterFourCC, std::optional<std::string>& text) {
    FilterHandle handle = nullptr;
    FilterResult status = HostCall::Locked([&] { return procs_->getTextProc(token_, &handle); });
    // Without a handle there is nothing to dispose, and text stays unset even if status is
    // FILTER_OK.
    if (!handle)
        return status;
    if (status == FILTER_OK) {
        int32_t size = GetHandleSizeOf(handles_, handle);
        if (size <= 0) {
            text = std::string();
        } else if (const char* bytes = LockHandleOf(handles_, handle, false)) {
            try {
                text = std::string(bytes, size_t(size));
            } catch (const std::bad_alloc&) {
                // The exception becomes a result here, so that the unlock and the dispose below
                // still run.
                status = FILTER_ERR_MEMORY;
            }
            UnlockHandleOf(handles_, handle);
        }
    }
    // Reached after a failed get too: a handle delivered along with an error still has to be
    // disposed.
    DisposeHandleOf(handles_, handle);
    return status;
}

FilterResult ActionDescriptorReader::GetEnumerated(FilterFourCC, FilterFourCC, std::optional<FilterFourCC>& value) {
    FilterFourCC delivered = 0;
    FilterResult status =
        HostCall::LockedGet(delivered, [&](FilterFourCC* out) { return procs_->getEnumeratedProc(token_, out); });
    if (status == FILTER_OK)
        value = delivered;
    return status;
}

FilterResult ActionDescriptorReader::ReadObject(FilterFourCC, FilterFourCC, std::span<const FilterFourCC> componentKeys,
                                                const std::function<void()>& begin,
                                                const ComponentReader& readComponent) {
    FilterFourCC classType = 0;
    FilterHandle contents = nullptr;
    FilterResult status = HostCall::Locked([&] { return procs_->getObjectProc(token_, &classType, &contents); });
    if (!contents)
        return status;
    // After a failed get the contents are not opened, only disposed below. When opening gives no
    // token, begin is not called and the FILTER_OK of the get is returned.
    FilterReadDescriptor nestedToken =
        status == FILTER_OK
            ? Open(procs_, contents, std::vector<FilterFourCC>(componentKeys.begin(), componentKeys.end()))
            : nullptr;
    if (nestedToken) {
        ActionDescriptorReader nested(procs_, nestedToken, handles_);
        // Called once the nested descriptor is open and before its first key, so a caller can
        // reset its value here and keep the old one when the object does not open.
        begin();
        FilterFourCC key = 0;
        while (nested.NextKey(key)) {
            auto found = std::find(componentKeys.begin(), componentKeys.end(), key);
            // The index is the key's place in componentKeys: with keys red, green, blue, a
            // delivered green gives 1. Other keys are passed over. The component's own result is
            // dropped, and the result of Close replaces status.
            if (found != componentKeys.end())
                readComponent(size_t(found - componentKeys.begin()), nested);
        }
        status = nested.Close();
    }
    // Comes after Close because the nested token was opened on this handle.
    DisposeHandleOf(handles_, contents);
    return status;
}

}  // namespace OV::Host::PS
