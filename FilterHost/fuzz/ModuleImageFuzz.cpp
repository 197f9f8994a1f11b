// Feeds arbitrary bytes as a bundle's module file: the check refuses it with a BundleError, or
// every loadable segment its ELF headers name can be read through a mapping of the file, as the
// dynamic loader would (a segment past the end of the file faults with SIGBUS here).
#include "FilterHost/Plugins/BundleError.h"
#include "FilterHost/Plugins/ModuleImage.h"
#include "FilterHost/Testing/TempFolder.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace FilterHost {
namespace {

// Reads every byte of each loadable segment through a private mapping of the file.
void TouchLoadableSegments(const std::filesystem::path& file, size_t size) {
    const int descriptor = open(file.c_str(), O_RDONLY);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    close(descriptor);
    if (mapped == MAP_FAILED)
        std::abort();
    const auto* bytes = static_cast<const uint8_t*>(mapped);
    Elf64_Ehdr header;
    std::memcpy(&header, bytes, sizeof header);
    volatile uint8_t sum = 0;
    for (size_t index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment;
        std::memcpy(&segment, bytes + header.e_phoff + index * sizeof segment, sizeof segment);
        if (segment.p_type != PT_LOAD)
            continue;
        for (uint64_t at = 0; at < segment.p_filesz; ++at)
            sum = static_cast<uint8_t>(sum + bytes[segment.p_offset + at]);
    }
    munmap(mapped, size);
}

}  // namespace
}  // namespace FilterHost

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace FilterHost;
    static const Testing::TempFolder temp;
    const std::filesystem::path file =
        temp.Write("M.plugin/Contents/Linux/M.so", std::string(reinterpret_cast<const char*>(data), size));
    try {
        ModuleImage::Check(file);
    } catch (const BundleError& error) {
        if (std::string(error.what()).find(file.string()) == std::string::npos)
            std::abort();  // every refusal names the file
        return 0;
    }
    TouchLoadableSegments(file, size);
    return 0;
}
