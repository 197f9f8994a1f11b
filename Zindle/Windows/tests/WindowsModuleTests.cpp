// The built windows object as the module sees it: its exported symbols, and its entry answering
// without a display.

#include "OVHostPS/Parameters.h"
#include "OVHostPS/Testing/FakeHost.h"
#include "OVHostSystem/Testing/ModuleSymbols.h"
#include "Zindle/WindowsCall/WindowsCall.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Zindle;

using OV::Host::PS::Testing::AttachedHost;

TEST(ZindleWindowsModule, ExportsOnlyItsEntry) {
    EXPECT_EQ(OV::Host::System::Testing::DefinedDynamicSymbols(ZINDLE_WINDOWS_MODULE),
              std::vector<std::string>{kWindowsEntryName});
}

// Loaded once and kept, as the module keeps it.
WindowsEntry Entry() {
    static void* object = dlopen(ZINDLE_WINDOWS_MODULE, RTLD_NOW | RTLD_LOCAL);
    return object ? reinterpret_cast<WindowsEntry>(dlsym(object, kWindowsEntryName)) : nullptr;
}

struct LoadedWindows : ::testing::Test {
    WindowsEntry entry = Entry();

    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_NE(entry, nullptr) << dlerror();
    }
};

TEST_F(LoadedWindows, WithoutDisplayAnAlertIsNotShown) {
    const std::string message = "text";
    const std::string caption = "caption";
    const OV::Host::System::AlertLayout layout{"OK", "", "", OV::Host::System::AlertPanel::Informational};
    WindowsCall call;
    call.request = WindowsRequest::Alert;
    call.message = &message;
    call.caption = &caption;
    call.alertLayout = &layout;
    entry(&call);
    EXPECT_EQ(call.status, WindowsStatus::NotShown);
    EXPECT_EQ(call.failure, "");
}

// The dialog over a host object made here, by this program's copy of the framework: the reason
// it cannot open comes back in the call.
TEST_F(LoadedWindows, WithoutDisplayTheDialogFailsWithItsReason) {
    AttachedHost attached;
    OV::Host::PS::Parameters set(&attached.host);
    const WindowsTextLayout layout;
    WindowsCall call;
    call.request = WindowsRequest::Dialog;
    call.host = &attached.host;
    call.set = &set;
    call.textLayout = &layout;
    entry(&call);
    EXPECT_EQ(call.status, WindowsStatus::Failed);
    EXPECT_EQ(call.failure, "No display: the dialog cannot be shown");
}

TEST_F(LoadedWindows, ARequestItDoesNotKnowFails) {
    WindowsCall call;
    call.request = WindowsRequest(99);
    entry(&call);
    EXPECT_EQ(call.status, WindowsStatus::Failed);
    EXPECT_EQ(call.failure, "The plug-in's windows know no such request");
}

}  // namespace
