#pragma once

#include "FilterAPI/FilterDescriptors.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Descriptors/ActionDescriptor.h"
#include "FilterHost/Services/PluginHandles.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace FilterHost {

// The action descriptor suite: descriptors the plug-in makes, fills, reads and frees by token,
// and converts to and from handles of DescriptorCodec bytes. A missing key answers
// FILTER_ERR_NO_ENTRY, a value of another type kWrongType, an unknown token FILTER_ERR_PARAM.
// The control and registry suites hand their descriptors out through Adopt.
class ActionDescriptorSuite {
public:
    static constexpr FilterResult kWrongType = FILTER_ERR_PARAM;

    ActionDescriptorSuite(PluginHandles& handles, HostLog& log) : handles_(handles), log_(log) {}
    ActionDescriptorSuite(const ActionDescriptorSuite&) = delete;
    ActionDescriptorSuite& operator=(const ActionDescriptorSuite&) = delete;

    // The procedure table; its calls go to the current instance (ActiveInstance).
    static const FilterActionDescriptorSuite* Table();
    HostLog& Log() { return log_; }

    // A new token for the plug-in, which frees it.
    FilterActionDescriptor Adopt(ActionDescriptor descriptor);
    // The descriptor of a live token, or null.
    ActionDescriptor* Find(FilterActionDescriptor token);
    FilterResult Free(FilterActionDescriptor token);

    FilterResult FromHandle(FilterHandle contents, FilterActionDescriptor* descriptor);
    FilterResult AsHandle(FilterActionDescriptor descriptor, FilterHandle* contents);
    FilterResult Put(FilterActionDescriptor descriptor, FilterFourCC key, ActionDescriptor::Value value);
    FilterResult PutObject(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC classType,
                           FilterActionDescriptor value);
    // The value under key in value, or FILTER_ERR_NO_ENTRY (FILTER_ERR_PARAM for a bad token).
    FilterResult Lookup(FilterActionDescriptor descriptor, FilterFourCC key, const ActionDescriptor::Value*& value);

    // Descriptors the plug-in never freed (they are dropped).
    std::vector<std::string> EndRun();

private:
    PluginHandles& handles_;
    HostLog& log_;
    std::unordered_map<const void*, std::unique_ptr<ActionDescriptor>> live_;
};

}  // namespace FilterHost
