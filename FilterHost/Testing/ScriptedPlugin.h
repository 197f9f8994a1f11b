#pragma once

#include "FilterAPI/FilterRecord.h"

#include <functional>

namespace FilterHost::Testing {

// An in-process "plug-in": PluginMain forwards every stage to the script the test sets.
struct ScriptedPlugin {
    using Script = std::function<void(int16_t selector, void* record, intptr_t& data, int16_t& result)>;
    static inline Script script;

    static void Entry(int16_t selector, void* record, intptr_t* data, int16_t* result) {
        if (script)
            script(selector, record, *data, *result);
    }

    // Gives message to the host's warning callback as a plug-in must, from a record of version 2
    // on that has one; false when the record has none.
    static bool Warn(const FilterRecord& record, const char* message) {
        if (record.recordVersion < 2 || !record.warningProc)
            return false;
        record.warningProc(message);
        return true;
    }

    // A script whose start stage runs start on the filter record and whose result is start's.
    static Script OnStart(std::function<FilterResult(FilterRecord&)> start) {
        return [start](int16_t selector, void* record, intptr_t&, int16_t& result) {
            if (selector == FILTER_SELECTOR_START)
                result = start(*static_cast<FilterRecord*>(record));
        };
    }
};

}  // namespace FilterHost::Testing
