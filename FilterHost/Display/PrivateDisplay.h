#pragma once

#include "FilterHost/Base/HostLog.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace FilterHost {

// An X server of the host's own for a run on a machine without a display, so a plug-in that
// draws through an X display (its bundle says "needsXDisplay") works in batch use. Started when
// wanted, DISPLAY is unset or empty and Xvfb is found on PATH: `Xvfb -displayfd FD -nolisten
// tcp`, where Xvfb picks a free display number and reports it on FD once it accepts
// connections; DISPLAY is then set for the plug-in. Destroying the object stops the server and
// unsets DISPLAY again, on every way out of the run (errors and a Ctrl-C that cancels the run
// included). The server runs in its own process group, so a Ctrl-C at the terminal reaches only
// the host, which cancels the run first; should the host die, the server gets SIGTERM. The
// server has no OpenGL (GLX), and while it runs NO_AT_BRIDGE=1 is set unless it was set
// already: the toolkit then starts without looking for assistive tools, which could not reach
// a display nobody sees.
class PrivateDisplay {
public:
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // A display for the run, or none when one is there already, when not wanted (a plug-in
    // that needs none, or `--no-xvfb`), when Xvfb is not installed, or when it fails to start
    // (said on log; the run goes on without a display).
    static std::unique_ptr<PrivateDisplay> StartIfNeeded(bool wanted, HostLog& log);

    // The same in two steps, so that the server comes up while the host loads the plug-in and
    // reads the files: Launch starts it (DISPLAY is not changed yet), Ready waits for it and
    // sets DISPLAY. A launch that is never made ready stops its server when it ends.
    class Launch {
    public:
        Launch(bool wanted, HostLog& log);
        ~Launch();
        Launch(const Launch&) = delete;
        Launch& operator=(const Launch&) = delete;
        std::unique_ptr<PrivateDisplay> Ready();

    private:
        HostLog& log_;
        pid_t pid_ = -1;
        int reportFd_ = -1;
    };

    // Asks the server to end now, so that it is gone by the time the object is destroyed;
    // for when nothing will draw any more (the plug-in's connection stays open, unused).
    void Terminate();

    // ":N"
    const std::string& Name() const { return name_; }
    pid_t Process() const { return pid_; }

    static constexpr int kStartSeconds = 10;

private:
    PrivateDisplay(pid_t pid, std::string name);
    static std::optional<std::filesystem::path> FindServer();
    // The display number Xvfb writes to fd, or none when it ends or stays silent too long.
    static std::optional<std::string> AwaitNumber(int fd);
    static void Stop(pid_t pid);

    pid_t pid_;
    std::string name_;
    bool setNoBridge_ = false;  // NO_AT_BRIDGE set by it, unset again with it
};

}  // namespace FilterHost
