#pragma once

#include "FilterAPI/FilterDescriptors.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Descriptors/ActionDescriptor.h"
#include "FilterHost/Services/PluginHandles.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace FilterHost {

// The read and write procedures of the descriptor parameters. Write descriptors collect values
// and close into a handle holding DescriptorCodec bytes; read descriptors deliver the keys of
// such a handle in their recorded order, each read with the getter of its type. A getter on a
// value of another type, or before the first key, answers kWrongType; closing a read
// descriptor answers the first error any of its getters answered. Objects nest at most
// ActionDescriptor::kMaxDepth levels, as deep as a handle may hold. A read descriptor of the
// played action that is closed before the plug-in read every key's value is reported, naming the
// first key it did not read.
class DescriptorProcs {
public:
    static constexpr FilterResult kWrongType = FILTER_ERR_PARAM;

    DescriptorProcs(PluginHandles& handles, HostLog& log);
    DescriptorProcs(const DescriptorProcs&) = delete;
    DescriptorProcs& operator=(const DescriptorProcs&) = delete;

    FilterWriteDescriptorProcs* WriteProcs() { return &writeProcs_; }
    FilterReadDescriptorProcs* ReadProcs() { return &readProcs_; }
    HostLog& Log() { return log_; }

    FilterWriteDescriptor OpenWrite();
    FilterResult CloseWrite(FilterWriteDescriptor token, FilterHandle* contents);
    FilterResult Put(FilterWriteDescriptor token, FilterFourCC key, ActionDescriptor::Value value);
    FilterResult PutText(FilterWriteDescriptor token, FilterFourCC key, FilterHandle text);
    FilterResult PutObject(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC classType,
                           FilterHandle descriptor);

    // The handle of the action played back in this run (none: null), until EndRun.
    void SetPlayed(FilterHandle played) { played_ = played; }

    // Null (with a problem reported) when the handle holds no descriptor.
    FilterReadDescriptor OpenRead(FilterHandle descriptor);
    FilterResult CloseRead(FilterReadDescriptor token);
    bool NextKey(FilterReadDescriptor token, FilterFourCC* key, FilterFourCC* type, int32_t* flags);
    // The value under the current key when it has type (a FILTER_TYPE_* code); otherwise the
    // error, which the read descriptor remembers.
    FilterResult Current(FilterReadDescriptor token, FilterFourCC type, const ActionDescriptor::Value*& value);
    // Remembers error as the read descriptor's result unless it has one already.
    FilterResult Note(FilterReadDescriptor token, FilterResult error);
    // A new handle for the plug-in; FILTER_ERR_MEMORY when it cannot be made.
    FilterResult Give(const std::vector<uint8_t>& bytes, FilterHandle* handle);

    // True when handle was made by closing a write descriptor since the last EndRun.
    bool MadeByClose(FilterHandle handle) const { return closed_.count(handle) != 0; }
    // Descriptors the plug-in opened and never closed (they are dropped); starts afresh.
    std::vector<std::string> EndRun();

private:
    struct Reader {
        ActionDescriptor descriptor;
        size_t next = 0;          // entries delivered so far
        std::vector<bool> taken;  // per entry: a getter delivered its value
        bool played = false;
        FilterResult result = FILTER_OK;
    };
    void ReportUnread(const Reader& reader);
    Reader* FindReader(FilterReadDescriptor token);
    ActionDescriptor* FindWriter(FilterWriteDescriptor token);

    PluginHandles& handles_;
    HostLog& log_;
    FilterWriteDescriptorProcs writeProcs_;
    FilterReadDescriptorProcs readProcs_;
    std::unordered_map<const void*, std::unique_ptr<ActionDescriptor>> writers_;
    std::unordered_map<const void*, std::unique_ptr<Reader>> readers_;
    std::set<FilterHandle> closed_;
    FilterHandle played_ = nullptr;
};

}  // namespace FilterHost
