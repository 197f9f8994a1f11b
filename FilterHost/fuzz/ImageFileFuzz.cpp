// Feeds arbitrary bytes to ImageFile::Read through a file: every input must end as a document
// or as a FileError, without a crash, a leak or undefined behaviour.
#include "FilterHost/ImageFiles/ImageFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FilterHost {
namespace {

char gInputPath[] = "/tmp/imagefile-fuzz-XXXXXX";

void RemoveInput() { unlink(gInputPath); }

}  // namespace
}  // namespace FilterHost

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace FilterHost;
    const int fd = mkstemp(gInputPath);
    if (fd < 0) {
        std::perror("mkstemp");
        std::abort();
    }
    close(fd);
    std::atexit(RemoveInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace FilterHost;
    std::FILE* file = std::fopen(gInputPath, "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    try {
        ImageFile::Read(gInputPath);
    } catch (const FileError&) {
    }
    return 0;
}
