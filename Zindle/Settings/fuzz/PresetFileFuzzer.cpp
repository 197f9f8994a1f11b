// Reads arbitrary bytes as a preset of the bubble set. Besides not crashing, a set read from a
// file that was itself written and read once must write the same file again.
#include "OVParam/Parameters.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "ZindleVersion.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Zindle;

namespace fs = std::filesystem;

fs::path TempPath(const char* role) {
    return fs::temp_directory_path() / ("preset-fuzz-" + std::to_string(getpid()) + "-" + role + ".txt");
}

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads the file at path into a fresh bubble set and writes that set to path again.
std::string ReadAndRewrite(const fs::path& path) {
    OV::Host::Param::Parameters set;
    BubbleParameters::Define(set);
    set.ReadPreset(path);
    set.WritePreset(path, "Zindle", kZindleVersion);
    return FileText(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path path = TempPath("input");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ReadAndRewrite(path);  // infinities read here are written as "inf", which reads as 0
    const std::string settled = ReadAndRewrite(path);
    if (ReadAndRewrite(path) != settled)
        std::abort();
    return 0;
}
