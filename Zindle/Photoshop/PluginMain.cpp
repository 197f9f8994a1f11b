#include "FilterAPI/FilterRecord.h"
#include "Zindle/Photoshop/ZindlePluginPS.h"

#include <new>

// The module's one entry point: a fresh plug-in object per stage, bound to the host's records,
// destroyed before returning. Dispatch turns every failure of the stage into a result code;
// a failure to build the object itself (out of memory) is caught here, so no exception leaves.
// Without a display the toolkit does not start: only the about stage runs, the others say why.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result) {
    try {
        ZindlePluginPS plugin;
        plugin.Attach(selector == FILTER_SELECTOR_ABOUT, record, data, result, ZindlePluginPS::kPluginName);
        if (selector != FILTER_SELECTOR_ABOUT && !ZindlePluginPS::ToolkitStarted())
            plugin.ReportError(ZindlePluginPS::kNoDisplay);
        else
            plugin.Dispatch(selector);
    } catch (...) {
        if (result)
            *result = FILTER_ERR_MEMORY;
    }
}
