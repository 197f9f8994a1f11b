// filterhost: loads filter plug-ins and applies them to image files.
#include "FilterHost/CommandLine/FilterHostApp.h"

int main(int argc, char** argv) {
    return FilterHost::FilterHostApp::Run(std::vector<std::string>(argv + 1, argv + argc));
}
