// A preferences file of any content read into a set of every kind. Numbers read must lie in
// their entries' ranges; writing the set back keeps a file that failed to load aside, and the
// written file reads back to the same values.

#include "OVHostPS/Testing/SampleSets.h"

#include "OVHostPS/Persistence/PreferencesIO.h"
#include "OVHostSystem/PreferencesStore.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::ParamType;

namespace {

namespace fs = std::filesystem;

constexpr const char* kIdentifier = "fuzz.preferences";
// Filled in once by LLVMFuzzerInitialize, before the first input; each input then overwrites the
// same file in it.
fs::path folder;

// Both bounds count as inside. A NaN fails both comparisons, so a NaN read into a Float entry
// aborts the run. Kinds not listed have no range to check here.
bool InRange(const OV::Host::Param::Param& entry) {
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        return entry.value.AsInt() >= entry.min.AsInt() && entry.value.AsInt() <= entry.max.AsInt();
    case ParamType::Float:
        return entry.value.AsFloat() >= entry.min.AsFloat() && entry.value.AsFloat() <= entry.max.AsFloat();
    default:
        return true;
    }
}

// Reads in binary mode so that the bytes compare exactly with the fuzzer's input. A file that
// cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fs::temp_directory_path() / ("preferences-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Must be set before the first store is opened. The process id in the folder's name keeps
    // parallel runs apart.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::atexit([] { fs::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder / (std::string(kIdentifier) + ".json");
    const fs::path aside = file.string() + ".corrupt";
    // A copy left by the previous input would make the existence check below pass or fail for the
    // wrong input.
    fs::remove(aside);
    const std::string original(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the store opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;

    // Asked before WritePreferences replaces the content that the answer is about.
    bool loadFailed = OV::Host::System::PreferencesStore::Open(kIdentifier)->LoadFailed();
    OV::Host::Param::Parameters set = AllKinds();
    PreferencesIO::ReadPreferences(set, kIdentifier);
    for (const auto& entry : set.entries)
        if (!InRange(entry))
            std::abort();

    if (!PreferencesIO::WritePreferences(set, kIdentifier))
        std::abort();
    // The copy must exist exactly when loading failed, and then hold the input byte for byte.
    if (loadFailed != fs::exists(aside) || (loadFailed && ReadText(aside) != original))
        std::abort();
    OV::Host::Param::Parameters reread = AllKinds();
    // Starting from changed values exposes an entry that the second read skips.
    ChangeAll(reread);
    PreferencesIO::ReadPreferences(reread, kIdentifier);
    for (uint64_t index = 0; index < kAllKindsCount; ++index)
        if (index != kCustom && !(reread.entries[index].value == set.entries[index].value))
            std::abort();
    return 0;
}
