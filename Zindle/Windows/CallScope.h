#pragma once

struct FilterRecord;

namespace OV::Host::PS {
class HostLock;
}  // namespace OV::Host::PS

namespace Zindle {

struct WindowsCall;

// The windows object's own copies of the framework's statics, for one call from the module:
// they are the module's for the call's time and what they were after it (an alert may come
// while the dialog runs).
// - The current filter call (CurrentFilterRecord, CurrentHostLock): the colour picker asks the
//   host through it, and the host's handle and suite calls made here hold its lock.
// - The alert window: here alerts (the viewer's, without its panel) show in the toolkit's dialog.
// The others need nothing from the module: the dialog sets ColorButton::grayDocument from the
// host object; ParamValidator::showMessage and ModalPrompts are used here alone; the memory pool
// is a member of the host object; Bundle::OfThisModule finds this object beside the module, in
// the same bundle, so the presets folder is the same; FontFamilies' cache serves only the
// renderer, whose code runs in the module.
class CallScope {
public:
    explicit CallScope(const WindowsCall& call);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    FilterRecord* record_;
    OV::Host::PS::HostLock* lock_;
};

}  // namespace Zindle
