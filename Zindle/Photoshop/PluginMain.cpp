#include "FilterAPI/FilterRecord.h"
#include "OVHostSystem/Alert.h"
#include "Zindle/Photoshop/PluginWindows.h"
#include "Zindle/Photoshop/ZindlePluginPS.h"

#include <new>

// The module's one entry point: a fresh plug-in object per stage, bound to the host's records,
// destroyed before returning. Dispatch turns every failure of the stage into a result code;
// a failure to build the object itself (out of memory) is caught here, so no exception leaves.
// No stage loads the toolkit unless it shows a window (the dialog, the About box, an alert): the
// module links none, and its windows (PluginWindows) are loaded at the first; filtering needs
// neither the toolkit nor a display. The framework's alerts are shown there too.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result) {
    try {
        OV::Host::System::SetAlertWindow(&Zindle::PluginWindows::ShowAlert);
        Zindle::ZindlePluginPS plugin;
        plugin.Attach(selector == FILTER_SELECTOR_ABOUT, record, data, result, Zindle::ZindlePluginPS::kPluginName);
        plugin.Dispatch(selector);
    } catch (...) {
        if (result)
            *result = FILTER_ERR_MEMORY;
    }
}
