#include "Zindle/WindowsCall/WindowsOutcome.h"

#include "OVHostPS/Host.h"
#include "OVHostPS/Interrupted.h"
#include "Zindle/WindowsCall/WindowsCall.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace Zindle {

namespace {

// A reason that cannot be copied (out of memory) is told as that.
void Fail(WindowsCall& call, const char* reason) noexcept {
    try {
        call.failure = reason;
        call.status = WindowsStatus::Failed;
    } catch (...) {
        call.status = WindowsStatus::OutOfMemory;
    }
}

}  // namespace

void WindowsOutcome::Catch(WindowsCall& call) noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        call.status = WindowsStatus::OutOfMemory;
    } catch (const OV::Interrupted&) {
        call.status = WindowsStatus::Interrupted;
    } catch (const OV::Host::PS::Host::ErrorAlreadySet&) {
        call.status = WindowsStatus::ResultSet;
    } catch (const std::exception& error) {
        Fail(call, error.what());
    } catch (...) {
        Fail(call, "Unknown error");
    }
}

void WindowsOutcome::Rethrow(const WindowsCall& call) {
    switch (call.status) {
    case WindowsStatus::Done:
    case WindowsStatus::NotShown:
        return;
    case WindowsStatus::OutOfMemory:
        throw std::bad_alloc();
    case WindowsStatus::Interrupted:
        throw OV::Interrupted();
    case WindowsStatus::ResultSet:
        throw OV::Host::PS::Host::ErrorAlreadySet();
    case WindowsStatus::Failed:
        break;
    }
    throw std::runtime_error(call.failure);
}

}  // namespace Zindle
