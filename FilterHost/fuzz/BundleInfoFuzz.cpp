// Feeds arbitrary text as a bundle's Info.json: it is refused with a BundleError naming the file,
// or read as metadata whose identifier is of the reverse-domain form (it names a file in the
// state folder) and whose module lies inside the bundle.
#include "FilterHost/Plugins/BundleError.h"
#include "FilterHost/Plugins/BundleInfo.h"
#include "FilterHost/Testing/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace FilterHost {
namespace {

constexpr const char* kIdentifierCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";

// The reverse-domain form, said another way: only these characters, no empty part.
bool ReverseDomain(const std::string& identifier) {
    const bool characters = identifier.find_first_not_of(kIdentifierCharacters) == std::string::npos;
    return characters && !identifier.empty() && identifier.front() != '.' && identifier.back() != '.' &&
           identifier.find("..") == std::string::npos;
}

}  // namespace
}  // namespace FilterHost

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace FilterHost;
    static const Testing::TempFolder temp;
    const std::filesystem::path file =
        temp.Write("B.plugin/Contents/Info.json", std::string(reinterpret_cast<const char*>(data), size));
    BundleInfo info;
    try {
        info = BundleInfo::Read(temp / "B.plugin");
    } catch (const BundleError& error) {
        if (std::string(error.what()).find(file.string()) == std::string::npos)
            std::abort();  // every refusal names the file
        return 0;
    }
    if (!ReverseDomain(info.identifier))
        std::abort();
    const std::filesystem::path contents = temp / "B.plugin/Contents";
    const std::filesystem::path module = info.ModulePath().lexically_normal();
    if (module.lexically_relative(contents).empty() || *module.lexically_relative(contents).begin() == "..")
        std::abort();  // the module's path climbs out of the bundle
    return 0;
}
