#include "FilterHost/Display/DesktopSettings.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using FilterHost::DesktopSettings;

// One environment variable set (or unset) for a test's time, restored after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

// A runtime folder that holds a listening bus socket or none.
class RuntimeFolder {
public:
    explicit RuntimeFolder(bool withBus)
        : path_(fs::temp_directory_path() / ("filterhost-runtime-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
        if (withBus)
            Listen((path_ / "bus").string());
    }
    ~RuntimeFolder() {
        if (socket_ >= 0)
            ::close(socket_);
        fs::remove_all(path_);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;
    std::string Path() const { return path_.string(); }

private:
    void Listen(const std::string& at) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, at.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    fs::path path_;
    int socket_ = -1;
};

// Memory only where no bus can be reached and the user chose no backend: a bus address, the
// user's bus socket or a chosen backend leave the settings where they are.
TEST(DesktopSettingsTest, MemoryOnlyWithoutABusAndWithoutAChosenBackend) {
    const struct {
        const char* name;
        std::optional<std::string> address;
        bool busSocket;
        std::optional<std::string> chosen;
        std::optional<std::string> expected;
    } cases[] = {
        {"no bus", std::nullopt, false, std::nullopt, "memory"},
        {"an empty address", "", false, std::nullopt, "memory"},
        {"a bus address", "unix:path=/run/user/1000/bus", false, std::nullopt, std::nullopt},
        {"the user's bus socket", std::nullopt, true, std::nullopt, std::nullopt},
        {"a chosen backend", std::nullopt, false, "keyfile", "keyfile"},
    };
    for (const auto& c : cases) {
        const RuntimeFolder runtime(c.busSocket);
        const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        const ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
        const ScopedVariable backend("GSETTINGS_BACKEND", c.chosen);
        DesktopSettings::KeepInMemoryWithoutSessionBus();
        const char* now = std::getenv("GSETTINGS_BACKEND");
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.expected) << c.name;
    }
}

}  // namespace
