#include "Zindle/Photoshop/PluginWindows.h"

#include "OVHostPS/CurrentCall.h"
#include "OVHostSystem/Bundle.h"
#include "Zindle/WindowsCall/WindowsOutcome.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Zindle {

namespace {

[[noreturn]] void CannotLoad(const std::string& reason) {
    throw std::runtime_error("the plug-in's windows cannot be loaded: " + reason);
}

// The windows object in the folder of this module's file (symbolic links resolved), where the
// windows find the same bundle as the module.
std::filesystem::path WindowsFile() {
    const auto module = OV::Host::System::Bundle::ThisModuleFile();
    if (!module)
        CannotLoad("the module's file is not known");
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(*module, error);
    if (error)
        CannotLoad(module->string() + ": " + error.message());
    return resolved.parent_path() / ZINDLE_WINDOWS_FILE;
}

WindowsEntry Load() {
    void* object = dlopen(WindowsFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!object)
        CannotLoad(dlerror());
    auto* entry = reinterpret_cast<WindowsEntry>(dlsym(object, kWindowsEntryName));
    if (!entry)
        CannotLoad(dlerror());
    return entry;
}

}  // namespace

bool PluginWindows::ShowDialog(OV::Host::PS::Host& host, OV::Host::PS::Parameters& set,
                               const WindowsTextLayout& layout) {
    WindowsCall call;
    call.request = WindowsRequest::Dialog;
    call.host = &host;
    call.set = &set;
    call.textLayout = &layout;
    Run(Entry(), call);
    return call.answer != 0;
}

std::optional<int> PluginWindows::ShowAlert(const std::string& message, const std::string& caption,
                                            const OV::Host::System::AlertLayout& layout) {
    WindowsEntry entry = nullptr;
    try {
        entry = Entry();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    WindowsCall call;
    call.request = WindowsRequest::Alert;
    call.message = &message;
    call.caption = &caption;
    call.alertLayout = &layout;
    Run(entry, call);
    if (call.status == WindowsStatus::NotShown)
        return std::nullopt;
    return call.answer;
}

WindowsEntry PluginWindows::Entry() {
    static const WindowsEntry entry = Load();
    return entry;
}

void PluginWindows::Run(WindowsEntry entry, WindowsCall& call) {
    call.currentRecord = OV::Host::PS::CurrentFilterRecord;
    call.currentLock = OV::Host::PS::CurrentHostLock;
    entry(&call);
    WindowsOutcome::Rethrow(call);
}

}  // namespace Zindle
