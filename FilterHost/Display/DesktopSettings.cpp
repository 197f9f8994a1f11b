#include "FilterHost/Display/DesktopSettings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace FilterHost {

namespace {

bool Given(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool IsSocket(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

bool DesktopSettings::SessionBusReachable() {
    if (Given("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != '\0' && IsSocket(std::string(runtime) + "/bus");
}

void DesktopSettings::KeepInMemoryWithoutSessionBus() {
    if (!Given("GSETTINGS_BACKEND") && !SessionBusReachable())
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
}

}  // namespace FilterHost
