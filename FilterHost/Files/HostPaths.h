#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace FilterHost {

// The folders the host works with, from the command line and the environment.
class HostPaths {
public:
    // Plug-in folders in search order: every `--plugins DIR`, then $FILTERHOST_PLUGINS
    // (colon-separated), then $XDG_DATA_HOME/filterhost/plug-ins (default
    // ~/.local/share/filterhost/plug-ins).
    static std::vector<std::filesystem::path> PluginFolders(const std::vector<std::filesystem::path>& given);
    // `--state DIR`, else $FILTERHOST_STATE_DIR, else $XDG_STATE_HOME/filterhost (default
    // ~/.local/state/filterhost).
    static std::filesystem::path StateFolder(const std::optional<std::filesystem::path>& given);
    // Makes the state folder and its parents where they are missing; throws FileError when it
    // cannot.
    static void CreateStateFolder(const std::filesystem::path& folder);
    // Throws as CreateStateFolder would, without making anything: the folder, or the nearest
    // one on its way that exists, is a folder that can be written.
    static void RequireStateFolder(const std::filesystem::path& folder);

private:
    // $variable when set and not empty, else $HOME/fallback.
    static std::filesystem::path XdgFolder(const char* variable, const char* fallback);
};

}  // namespace FilterHost
