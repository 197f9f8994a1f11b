// filterhost: loads filter plug-ins and applies them to image files.
#include "FilterHost/CommandLine/FilterHostApp.h"
#include "FilterHost/Display/DesktopSettings.h"

#include <csignal>

int main(int argc, char** argv) {
    // A write past the file size limit (ulimit -f) then fails with EFBIG, which the writers
    // report and clean up after, instead of ending the process with its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    FilterHost::DesktopSettings::KeepInMemoryWithoutSessionBus();
    return FilterHost::FilterHostApp::Run(std::vector<std::string>(argv + 1, argv + argc));
}
