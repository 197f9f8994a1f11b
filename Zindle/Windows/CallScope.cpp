#include "Zindle/Windows/CallScope.h"

#include "OVHostPS/CurrentCall.h"
#include "OVHostSystem/Alert.h"
#include "OVHostSystem_wxUI/AlertDialog.h"
#include "Zindle/WindowsCall/WindowsCall.h"

namespace Zindle {

using OV::Host::PS::CurrentFilterRecord;
using OV::Host::PS::CurrentHostLock;

CallScope::CallScope(const WindowsCall& call) : record_(CurrentFilterRecord), lock_(CurrentHostLock) {
    CurrentFilterRecord = call.currentRecord;
    CurrentHostLock = call.currentLock;
    OV::Host::System::SetAlertWindow(&OV::Host::System::ShowAlertDialog);
}

CallScope::~CallScope() {
    CurrentFilterRecord = record_;
    CurrentHostLock = lock_;
}

}  // namespace Zindle
