#include "Zindle/Dialog/PresetFolder.h"

#include "Zindle/Dialog/PresetError.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Zindle {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string Reason(const std::error_code& error) { return error.message(); }

// Passing an error code makes an entry that cannot be examined count as no preset instead of
// ending the listing. The leading dot keeps out hidden files, among them the temporary ones of
// Save.
bool IsPresetFile(const fs::directory_entry& entry) {
    std::error_code error;
    const std::string name = entry.path().filename().string();
    return entry.is_regular_file(error) && name.front() != '.' && entry.path().extension() == PresetFolder::kExtension;
}

// Consumes the stream up to the first zero byte or the end, so the caller cannot go on to read the
// preset from it.
bool HoldsNul(std::ifstream& in) {
    return std::find(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\0') !=
           std::istreambuf_iterator<char>();
}

// A name in the folder that no listing shows and no other save picks.
fs::path TemporaryBeside(const fs::path& path) {
    // For "a/b.txt" this gives "a/.b.txt.saving". Being in the same folder keeps the later rename
    // within one file system.
    return path.parent_path() / ("." + path.filename().string() + ".saving");
}

}  // namespace

void PresetFolder::Create() const {
    std::error_code error;
    if (fs::is_directory(folder_, error))
        return;
    if (fs::exists(folder_, error))
        throw PresetError("A file stands where the presets folder " + Quoted(folder_) + " should be.");
    // create_directories also returns false when the folder already exists, so the second look
    // accepts one that appeared in the meantime.
    if (!fs::create_directories(folder_, error) && !fs::is_directory(folder_))
        throw PresetError("The presets folder " + Quoted(folder_) + " cannot be made: " + Reason(error) + ".");
}

// The names come in the order the file system delivers them, unsorted. A missing folder is an
// error, not an empty list.
std::vector<std::string> PresetFolder::Names() const {
    std::error_code error;
    fs::directory_iterator entries(folder_, error);
    if (error)
        throw PresetError("The presets folder " + Quoted(folder_) + " cannot be read: " + Reason(error) + ".");
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        if (IsPresetFile(entry))
            names.push_back(entry.path().stem().string());
    }
    return names;
}

// Appends the extension instead of replacing one, so a name with a dot, such as "v1.2", stays
// whole and Names gives it back unchanged.
fs::path PresetFolder::PathOf(const std::string& name) const { return folder_ / (name + kExtension); }

// False means either that there was no such file or that it could not be removed.
bool PresetFolder::Remove(const std::string& name) const {
    std::error_code error;
    return fs::remove(PathOf(name), error);
}

fs::path PresetFolder::SavePath(const fs::path& chosen) {
    fs::path path = chosen;
    const std::string file = path.filename().string();
    if (file.empty() || file == "." || file == ".." || file == kExtension)
        throw PresetError("The preset needs a name.");
    if (file.front() == '.')
        throw PresetError("A preset's name cannot begin with a dot: the presets list would not show it.");
    if (path.extension() != kExtension)
        path += kExtension;
    std::error_code error;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, error))
        throw PresetError("There is no folder " + Quoted(folder) + " to save the preset in.");
    return path;
}

void PresetFolder::Save(const OV::Host::Param::Parameters& set, const fs::path& path, const std::string& pluginName,
                        const std::string& version) {
    const fs::path temporary = TemporaryBeside(path);
    std::error_code error;
    // Clears what an interrupted save may have left, so the check after writing cannot take an old
    // file for the new one.
    fs::remove(temporary, error);
    set.WritePreset(temporary, pluginName, version);
    // WritePreset reports no failure when it cannot create its file, so success is judged by the
    // result: a regular file that is not empty.
    if (!fs::is_regular_file(temporary, error) || fs::file_size(temporary, error) == 0) {
        fs::remove(temporary, error);
        throw PresetError("The preset cannot be written in " + Quoted(path.parent_path()) + ".");
    }
    // Only this step touches an existing preset under the name, so a write that fails earlier
    // leaves the old one intact.
    fs::rename(temporary, path, error);
    if (error) {
        // A separate code, so that the clean-up does not overwrite the reason for the failed
        // rename before the message uses it.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw PresetError("The preset cannot be saved as " + Quoted(path) + ": " + Reason(error) + ".");
    }
}

void PresetFolder::CheckReadable(const fs::path& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error || !fs::is_regular_file(path, error))
        throw PresetError("The preset " + Quoted(path) + " cannot be read.");
    // Comes before the scan for zero bytes, which may read the whole file. A file of exactly
    // kMaxPresetBytes passes.
    if (size > kMaxPresetBytes)
        throw PresetError("The file " + Quoted(path) + " is too large to be a preset.");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PresetError("The preset " + Quoted(path) + " cannot be read.");
    if (HoldsNul(in))
        throw PresetError("The file " + Quoted(path) + " is not a preset: it holds binary data.");
}

}  // namespace Zindle
