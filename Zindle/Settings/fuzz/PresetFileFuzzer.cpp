// Reads arbitrary bytes as a preset of the bubble set. Besides not crashing, every number read
// must be finite and inside its setting's range, and a set read from a file that was itself
// written and read once must write the same file again.
#include "OVParam/Parameters.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "ZindleVersion.h"

#include <unistd.h>

#include <cmath>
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

bool Inside(double value, double min, double max) { return std::isfinite(value) && value >= min && value <= max; }

// Every number of the set is one its setting can take (colour components 0..1).
void CheckValues(const OV::Host::Param::Parameters& set) {
    using OV::Host::Param::ParamType;
    for (const OV::Host::Param::Param& entry : set.entries) {
        const auto& value = entry.value;
        bool fine = true;
        if (entry.kind == ParamType::Float)
            fine = Inside(value.AsFloat(), entry.min.AsFloat(), entry.max.AsFloat());
        else if (entry.kind == ParamType::Int || entry.kind == ParamType::Choice)
            fine = value.AsInt() >= entry.min.AsInt() && value.AsInt() <= entry.max.AsInt();
        else if (entry.kind == ParamType::Color)
            fine = Inside(value.AsColor().red, 0, 1) && Inside(value.AsColor().green, 0, 1) &&
                   Inside(value.AsColor().blue, 0, 1);
        if (!fine)
            std::abort();
    }
}

// Reads the file at path into a fresh bubble set and writes that set to path again.
std::string ReadAndRewrite(const fs::path& path) {
    OV::Host::Param::Parameters set;
    BubbleParameters::Define(set);
    set.ReadPreset(path);
    CheckValues(set);
    set.WritePreset(path, "Zindle", kZindleVersion);
    return FileText(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path path = TempPath("input");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ReadAndRewrite(path);
    const std::string settled = ReadAndRewrite(path);
    if (ReadAndRewrite(path) != settled)
        std::abort();
    return 0;
}
