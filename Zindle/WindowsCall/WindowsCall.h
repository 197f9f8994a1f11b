#pragma once

// The one entry of the plug-in's windows object, ZindleWindows.so beside the module, and the
// call it takes. The module links no toolkit: it loads that object the first time it shows a
// window. The entry has C linkage and lets no exception out; how a request ended comes back in
// the call (WindowsOutcome).
//
// The call points to the module's own C++ objects: its host object, the parameter set and the
// effect's text layout. The windows object uses them directly, and its viewer calls the host
// object's virtual functions (Render and the others), which run the module's code. That is sound
// because both objects are linked in one build from the same compiled static libraries, and code
// on either side that uses a type compiles the same header with the same compiler: every type
// has one layout and one vtable order on both sides, as when one module held both. Each object
// keeps its own copies of the framework's statics (all symbols are hidden and each object is
// loaded RTLD_LOCAL), so the windows object takes what it needs from the call at each entry
// (CallScope).

#include "OVHostSystem/Alert.h"

#include <cstdint>
#include <functional>
#include <string>

struct FilterRecord;

namespace OV::Host::PS {
class Host;
class HostLock;
class Parameters;
}  // namespace OV::Host::PS

namespace Zindle {

struct BubbleSettings;
class BubbleText;

// What the module asks of the windows object.
enum class WindowsRequest : int32_t {
    Dialog,  // the bubble dialog over the host's set
    Alert,   // an alert box
};

// How a request ended.
enum class WindowsStatus : int32_t {
    Done,         // answer holds the answer
    NotShown,     // no window could be shown (no display)
    OutOfMemory,  // std::bad_alloc
    Interrupted,  // the user cancelled (OV::Interrupted)
    ResultSet,    // the host's result code is written (Host::ErrorAlreadySet)
    Failed,       // failure holds the reason
};

// The effect's layout of a bubble's text, which the dialog asks how many words fit.
using WindowsTextLayout = std::function<const BubbleText&(const BubbleSettings&)>;

struct WindowsCall {
    WindowsRequest request = WindowsRequest::Alert;
    // The module's current filter call (CurrentFilterRecord, CurrentHostLock).
    FilterRecord* currentRecord = nullptr;
    OV::Host::PS::HostLock* currentLock = nullptr;

    // Dialog: the host object, the set the dialog edits and the effect's text layout.
    OV::Host::PS::Host* host = nullptr;
    OV::Host::PS::Parameters* set = nullptr;
    const WindowsTextLayout* textLayout = nullptr;

    // Alert: the text, the caption and the buttons.
    const std::string* message = nullptr;
    const std::string* caption = nullptr;
    const OV::Host::System::AlertLayout* alertLayout = nullptr;

    // Set by the windows object. answer: 1 when the dialog ended with OK, else 0; the alert's
    // button (as Alert answers).
    WindowsStatus status = WindowsStatus::Failed;
    int32_t answer = 0;
    std::string failure;
};

// The entry, exported under kWindowsEntryName.
using WindowsEntry = void (*)(WindowsCall* call) noexcept;
inline constexpr const char* kWindowsEntryName = "ZindleWindowsMain";

}  // namespace Zindle
