/*
 * Redirects XDG_CONFIG_HOME for the object's lifetime; the variable is process-wide, so instances
 * must nest.
 */
#include "OVHostPS/Testing/ConfigFolder.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>

namespace OV::Host::PS::Testing {

namespace fs = std::filesystem;

ConfigFolder::ConfigFolder(const std::string& name)
    : folder_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    // An unset variable stays distinct from an empty one, so the destructor can unset it again.
    if (const char* saved = std::getenv("XDG_CONFIG_HOME"))
        saved_ = saved;
    fs::remove_all(folder_);
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
}

ConfigFolder::~ConfigFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    if (saved_)
        setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

fs::path ConfigFolder::FileOf(const std::string& identifier) const { return folder_ / (identifier + ".json"); }

void ConfigFolder::Write(const std::string& identifier, const std::string& text) const {
    // The constructor creates no folder, so the first write does.
    fs::create_directories(folder_);
    std::ofstream(FileOf(identifier)) << text;
}

}  // namespace OV::Host::PS::Testing
