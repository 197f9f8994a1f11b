// filterhost: loads filter plug-ins and applies them to image files.
#include "FilterHost/CommandLine/FilterHostApp.h"
#include "FilterHost/Display/DesktopSettings.h"

int main(int argc, char** argv) {
    FilterHost::DesktopSettings::KeepInMemoryWithoutSessionBus();
    return FilterHost::FilterHostApp::Run(std::vector<std::string>(argv + 1, argv + argc));
}
