#include "FilterHost/Files/HostPaths.h"

#include "FilterHost/Base/FileError.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace FilterHost {

namespace {

const char* Environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path HostPaths::XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = Environment(variable))
        return value;
    const char* home = Environment("HOME");
    return std::filesystem::path(home ? home : ".") / fallback;
}

std::vector<std::filesystem::path> HostPaths::PluginFolders(const std::vector<std::filesystem::path>& given) {
    std::vector<std::filesystem::path> folders = given;
    if (const char* list = Environment("FILTERHOST_PLUGINS")) {
        std::istringstream entries(list);
        for (std::string folder; std::getline(entries, folder, ':');)
            if (!folder.empty())
                folders.emplace_back(folder);
    }
    folders.push_back(XdgFolder("XDG_DATA_HOME", ".local/share") / "filterhost" / "plug-ins");
    return folders;
}

std::filesystem::path HostPaths::StateFolder(const std::optional<std::filesystem::path>& given) {
    if (given)
        return *given;
    if (const char* folder = Environment("FILTERHOST_STATE_DIR"))
        return folder;
    return XdgFolder("XDG_STATE_HOME", ".local/state") / "filterhost";
}

void HostPaths::CreateStateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error)
        return;
    RequireStateFolder(folder);  // the reason in the words the check before the run used
    throw FileError(folder.string() + ": cannot create the state folder: " + error.message());
}

void HostPaths::RequireStateFolder(const std::filesystem::path& folder) {
    std::filesystem::path existing = std::filesystem::absolute(folder);
    std::error_code error;
    while (!std::filesystem::exists(existing, error) && existing.has_relative_path())
        existing = existing.parent_path();
    if (!std::filesystem::is_directory(existing, error))
        throw FileError(folder.string() + ": cannot create the state folder: " + existing.string() +
                        " is not a folder");
    if (access(existing.c_str(), W_OK | X_OK) != 0)
        throw FileError(folder.string() + ": cannot create the state folder: " + existing.string() + ": " +
                        std::strerror(errno));
}

}  // namespace FilterHost
