#include "FilterAPI/FilterRecord.h"
#include "Zindle/Photoshop/ZindlePluginPS.h"

// The module's one entry point: a fresh plug-in object per stage, bound to the host's records,
// destroyed before returning. Dispatch turns every failure into a result code.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record,
                                                                  intptr_t* data, int16_t* result) {
    ZindlePluginPS plugin;
    plugin.Attach(selector == FILTER_SELECTOR_ABOUT, record, data, result, ZindlePluginPS::kPluginName);
    plugin.Dispatch(selector);
}
