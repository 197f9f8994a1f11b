// The private X display: started when there is no display and Xvfb is installed, reachable,
// in its own process group, stopped with the object and when the host dies; not started when
// a display is there, when not wanted, or when Xvfb is missing.
#include "FilterHost/Display/PrivateDisplay.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

namespace FilterHost::Testing {
namespace {

// Sets (or unsets) an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0; }

// True when a client can connect to the display's socket.
bool Accepts(const std::string& display) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// True once the process has ended (gone, or a zombie nobody reaped yet).
bool Ended(pid_t pid) {
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, command, state;
    stat >> pidField >> command >> state;
    return state == "Z";
}

bool EndsWithin(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Ended(pid)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(PrivateDisplayTest, WithoutADisplayAServerRunsForTheRunAndStopsAfterIt) {
    if (!XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    const ScopedVariable noDisplay("DISPLAY", nullptr);
    const ScopedVariable bridge("NO_AT_BRIDGE", nullptr);
    HostLog log;
    pid_t server = 0;
    {
        const auto display = PrivateDisplay::StartIfNeeded(true, log);
        ASSERT_NE(display, nullptr);
        server = display->Process();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr);
        EXPECT_EQ(display->Name(), std::getenv("DISPLAY"));
        EXPECT_TRUE(Accepts(display->Name()));
        // A Ctrl-C at the terminal goes to the host's process group, not to the server's.
        EXPECT_NE(getpgid(server), getpgid(0));
        // Nobody sees it: the toolkit is told to start without assistive tools.
        EXPECT_STREQ(std::getenv("NO_AT_BRIDGE"), "1");
    }
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
    EXPECT_EQ(std::getenv("NO_AT_BRIDGE"), nullptr);
    EXPECT_TRUE(Ended(server));
}

// A server told to end early is gone, and reaped, by the time the object is dropped; a choice
// the user made about the accessibility bridge stays as it was.
TEST(PrivateDisplayTest, ATerminatedServerEndsAndTheUsersBridgeSettingStays) {
    if (!XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    const ScopedVariable noDisplay("DISPLAY", nullptr);
    const ScopedVariable bridge("NO_AT_BRIDGE", "0");
    HostLog log;
    pid_t server = 0;
    {
        const auto display = PrivateDisplay::StartIfNeeded(true, log);
        ASSERT_NE(display, nullptr);
        server = display->Process();
        EXPECT_STREQ(std::getenv("NO_AT_BRIDGE"), "0");
        display->Terminate();
        EXPECT_TRUE(EndsWithin(server, std::chrono::seconds(5)));
    }
    EXPECT_STREQ(std::getenv("NO_AT_BRIDGE"), "0");
    errno = 0;
    EXPECT_EQ(waitpid(server, nullptr, WNOHANG), -1) << "the server is not reaped";
    EXPECT_EQ(errno, ECHILD);
}

// The server comes up while the host goes on; DISPLAY changes only when the host waits for it,
// and a launch the host gives up on (a file it cannot read) leaves no server behind.
TEST(PrivateDisplayTest, ALaunchSetsTheDisplayWhenReadyAndStopsItsServerWhenDropped) {
    if (!XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    const ScopedVariable noDisplay("DISPLAY", nullptr);
    HostLog log;
    {
        PrivateDisplay::Launch launch(true, log);
        EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
        const auto display = launch.Ready();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->Name(), std::getenv("DISPLAY"));
        EXPECT_TRUE(Accepts(display->Name()));
    }
    { const PrivateDisplay::Launch dropped(true, log); }
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a server is left";
    EXPECT_EQ(errno, ECHILD);
}

TEST(PrivateDisplayTest, TheServerStopsWhenTheHostDiesWithoutCleaningUp) {
    if (!XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    const ScopedVariable noDisplay("DISPLAY", nullptr);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t host = fork();
    if (host == 0) {
        HostLog log;
        const auto display = PrivateDisplay::StartIfNeeded(true, log);
        const pid_t server = display ? display->Process() : 0;
        (void)!write(report[1], &server, sizeof server);
        _exit(0);  // no destructors: as if the host were killed
    }
    close(report[1]);
    pid_t server = 0;
    ASSERT_EQ(read(report[0], &server, sizeof server), ssize_t(sizeof server));
    close(report[0]);
    waitpid(host, nullptr, 0);
    ASSERT_GT(server, 0);
    EXPECT_TRUE(EndsWithin(server, std::chrono::seconds(5)));
}

TEST(PrivateDisplayTest, NoServerWhenADisplayIsThereWhenNotWantedOrWithoutXvfb) {
    HostLog log;
    {
        const ScopedVariable display("DISPLAY", ":77");
        EXPECT_EQ(PrivateDisplay::StartIfNeeded(true, log), nullptr);
        EXPECT_STREQ(std::getenv("DISPLAY"), ":77");
    }
    const ScopedVariable noDisplay("DISPLAY", nullptr);
    EXPECT_EQ(PrivateDisplay::StartIfNeeded(false, log), nullptr);
    const TempFolder empty;
    const ScopedVariable path("PATH", empty.Path().c_str());
    EXPECT_EQ(PrivateDisplay::StartIfNeeded(true, log), nullptr);
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
}

}  // namespace
}  // namespace FilterHost::Testing
