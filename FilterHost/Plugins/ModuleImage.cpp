/*
 * Compares what a module's ELF headers claim with the real size of the file, reading only the
 * headers and never the segment contents. Each step relies on the one before: the size bounds the
 * file header, the file header locates the program headers, and these give the segments to check.
 * Every failure goes through Refuse, which throws.
 */
#include "FilterHost/Plugins/ModuleImage.h"

#include "FilterHost/Plugins/BundleError.h"

#include <elf.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace FilterHost {

namespace {

constexpr unsigned char kNativeData = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

[[noreturn]] void Refuse(const std::filesystem::path& module, const std::string& reason) {
    throw BundleError(module.string() + ": cannot load the module: " + reason);
}

// Whether the bytes [offset, offset + length) lie inside a file of size bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// Reads length bytes at offset into target; the caller has checked that they lie inside the file.
void ReadAt(std::ifstream& stream, uint64_t offset, void* target, size_t length, const std::filesystem::path& module) {
    stream.seekg(static_cast<std::streamoff>(offset));
    stream.read(static_cast<char*>(target), static_cast<std::streamsize>(length));
    // A short read also sets the fail state, so a file that shrinks after its size was taken is
    // refused here.
    if (!stream)
        Refuse(module, "cannot read it");
}

Elf64_Ehdr FileHeader(std::ifstream& stream, uint64_t size, const std::filesystem::path& module) {
    Elf64_Ehdr header{};
    if (!Inside(0, sizeof header, size))
        Refuse(module, "not an ELF file (" + std::to_string(size) + " bytes)");
    ReadAt(stream, 0, &header, sizeof header, module);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        Refuse(module, "not an ELF file");
    // The headers are read straight into the native 64-bit structs, so any other class or byte
    // order would make the fields below meaningless.
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != kNativeData)
        Refuse(module, "not a 64-bit ELF file of this machine's byte order");
    // The entry size must match the struct because the table is later read as one array. Inside
    // subtracts where a sum could wrap, so a huge offset cannot appear to fit.
    if (header.e_phentsize != sizeof(Elf64_Phdr) ||
        !Inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size))
        Refuse(module, "the file is truncated or damaged: its program headers lie past its end");
    return header;
}

}  // namespace

void ModuleImage::Check(const std::filesystem::path& module) {
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(module, error);
    std::ifstream stream(module, std::ios::binary);
    // The size means nothing when error is set, so this test has to precede its first use.
    if (error || !stream)
        Refuse(module, "cannot read it");
    const Elf64_Ehdr header = FileHeader(stream, size, module);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    ReadAt(stream, header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr), module);
    // The size in the file counts, not the size in memory, which may be larger for zero-filled
    // data. A segment at offset 4096 with 8192 file bytes needs a file of at least 12288.
    for (const Elf64_Phdr& segment : segments)
        if (segment.p_type == PT_LOAD && !Inside(segment.p_offset, segment.p_filesz, size))
            Refuse(module, "the file is truncated: a loadable segment ends at byte " +
                               std::to_string(segment.p_offset + segment.p_filesz) + ", the file has " +
                               std::to_string(size));
}

}  // namespace FilterHost
